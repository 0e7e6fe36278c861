<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>app</name>
    <message>
        <source>Aangemaakt</source>
        <translation>Created</translation>
    </message>
    <message>
        <source>In wachtrij</source>
        <translation>Queued</translation>
    </message>
    <message>
        <source>Bezig</source>
        <translation>Running</translation>
    </message>
    <message>
        <source>Gepauzeerd</source>
        <translation>Paused</translation>
    </message>
    <message>
        <source>Voltooid</source>
        <translation>Completed</translation>
    </message>
    <message>
        <source>Geannuleerd</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>Mislukt</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>Voorbereiden</source>
        <translation>Preparing</translation>
    </message>
    <message>
        <source>Media scannen</source>
        <translation>Scanning media</translation>
    </message>
    <message>
        <source>Structuur analyseren</source>
        <translation>Analysing structure</translation>
    </message>
    <message>
        <source>Bron opnieuw verifiëren</source>
        <translation>Verifying source again</translation>
    </message>
    <message>
        <source>Kandidaten beoordelen</source>
        <translation>Assessing candidates</translation>
    </message>
    <message>
        <source>Previewbewijs voorbereiden</source>
        <translation>Preparing preview evidence</translation>
    </message>
    <message>
        <source>Eindcontrole bron</source>
        <translation>Final source check</translation>
    </message>
    <message>
        <source>Rapport publiceren</source>
        <translation>Publishing report</translation>
    </message>
    <message>
        <source>Afgerond</source>
        <translation>Finished</translation>
    </message>
    <message>
        <source>Schijf of bestand scannen</source>
        <translation>Scanning disk or file</translation>
    </message>
    <message>
        <source>Gevonden video beoordelen</source>
        <translation>Review found video</translation>
    </message>
    <message>
        <source>Videoframes veilig verzamelen</source>
        <translation>Safely collecting video frames</translation>
    </message>
    <message>
        <source>Nieuwe BRAW opbouwen</source>
        <translation>Building new BRAW</translation>
    </message>
    <message>
        <source>Herstel technisch valideren</source>
        <translation>Technically validating the recovery</translation>
    </message>
    <message>
        <source>Watermerkpreview maken</source>
        <translation>Creating watermarked preview</translation>
    </message>
    <message>
        <source>Herstel gereed</source>
        <translation>Recovery ready</translation>
    </message>
    <message>
        <source>Herstel afgewezen door eindcontrole</source>
        <translation>Recovery rejected by final check</translation>
    </message>
    <message>
        <source>Workflow mislukt</source>
        <translation>Workflow failed</translation>
    </message>
</context>
<context>
    <name>app::EngineClientError</name>
    <message>
        <source>De engine-manifest ontbreekt: %@</source>
        <translation>The engine manifest is missing: %@</translation>
    </message>
    <message>
        <source>De engine-manifest is ongeldig: %@</source>
        <translation>The engine manifest is invalid: %@</translation>
    </message>
    <message>
        <source>De engine-hash wijkt af (verwacht %@, gevonden %@).</source>
        <translation>The engine hash differs (expected %@, found %@).</translation>
    </message>
    <message>
        <source>De SDK-helper-hash wijkt af (verwacht %@, gevonden %@).</source>
        <translation>The SDK helper hash differs (expected %@, found %@).</translation>
    </message>
    <message>
        <source>De rapport-hash wijkt af (verwacht %@, gevonden %@).</source>
        <translation>The report hash differs (expected %@, found %@).</translation>
    </message>
    <message>
        <source>Engine-opdracht mislukt (status %@): %@</source>
        <translation>Engine command failed (status %@): %@</translation>
    </message>
    <message>
        <source>Reelkeep kon een eigen tussenresultaat niet lezen. Probeer het opnieuw. Lukt het weer niet, exporteer dan de diagnostiek en stuur die naar support.</source>
        <translation>Reelkeep could not read one of its own intermediate results. Please try again. If it fails again, export the diagnostics and send them to support.</translation>
    </message>
    <message>
        <source>De gecontroleerde dovrin-engine is niet gevonden. Bouw eerst de release-engine.</source>
        <translation>The verified dovrin engine was not found. Build the release engine first.</translation>
    </message>
    <message>
        <source>De gecontroleerde Blackmagic RAW SDK-helper is niet gevonden.</source>
        <translation>The verified Blackmagic RAW SDK helper was not found.</translation>
    </message>
    <message>
        <source>De engine gaf meer JSON-uitvoer dan de GUI veilig accepteert.</source>
        <translation>The engine produced more JSON output than the app can safely accept.</translation>
    </message>
    <message>
        <source>Deze job draait al vanuit de applicatie.</source>
        <translation>This job is already running from the app.</translation>
    </message>
</context>
<context>
    <name>app::MainWindow</name>
    <message>
        <source>Reelkeep</source>
        <translation>Reelkeep</translation>
    </message>
    <message>
        <source>Opnamen terughalen van kaarten en schijven</source>
        <translation>Recover recordings from cards and disks</translation>
    </message>
    <message>
        <source>Kies een schijf of schijfkopie om te beginnen.</source>
        <translation>Choose a disk or disk image to begin.</translation>
    </message>
    <message>
        <source>Versie %@</source>
        <translation>Version %@</translation>
    </message>
</context>
<context>
    <name>app::ReelkeepDiagnostic</name>
    <message>
        <source>Technische details</source>
        <translation>Technical details</translation>
    </message>
    <message>
        <source>Kopieer details</source>
        <translation>Copy details</translation>
    </message>
</context>
<context>
    <name>app::ReelkeepWordmark</name>
    <message>
        <source>Reelkeep</source>
        <translation>Reelkeep</translation>
    </message>
</context>
</TS>
