<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>app</name>
    <message>
        <source>De opgeslagen bestandsmachtigingen zijn onverwacht groot.</source>
        <translation>Die gespeicherten Dateiberechtigungen sind unerwartet groß.</translation>
    </message>
    <message>
        <source>De limiet voor opgeslagen bestandsmachtigingen is bereikt.</source>
        <translation>Das Limit für gespeicherte Dateiberechtigungen ist erreicht.</translation>
    </message>
    <message>
        <source>Een macOS-bestandsmachtiging is onverwacht groot.</source>
        <translation>Eine Dateiberechtigung ist unerwartet groß.</translation>
    </message>
</context>
<context>
    <name>app::EngineClientError</name>
    <message>
        <source>De engine-manifest ontbreekt: %@</source>
        <translation>Das Engine-Manifest fehlt: %@</translation>
    </message>
    <message>
        <source>De engine-manifest is ongeldig: %@</source>
        <translation>Das Engine-Manifest ist ungültig: %@</translation>
    </message>
    <message>
        <source>De engine-hash wijkt af (verwacht %@, gevonden %@).</source>
        <translation>Der Engine-Hash weicht ab (erwartet %@, gefunden %@).</translation>
    </message>
    <message>
        <source>De SDK-helper-hash wijkt af (verwacht %@, gevonden %@).</source>
        <translation>Der SDK-Helper-Hash weicht ab (erwartet %@, gefunden %@).</translation>
    </message>
    <message>
        <source>De rapport-hash wijkt af (verwacht %@, gevonden %@).</source>
        <translation>Der Bericht-Hash weicht ab (erwartet %@, gefunden %@).</translation>
    </message>
    <message>
        <source>Engine-opdracht mislukt (status %@): %@</source>
        <translation>Engine-Befehl fehlgeschlagen (Status %@): %@</translation>
    </message>
    <message>
        <source>Reelkeep kon een eigen tussenresultaat niet lezen. Probeer het opnieuw. Lukt het weer niet, exporteer dan de diagnostiek en stuur die naar support.</source>
        <translation>Reelkeep konnte ein eigenes Zwischenergebnis nicht lesen. Versuchen Sie es erneut. Schlägt es wieder fehl, exportieren Sie die Diagnose und senden Sie sie an den Support.</translation>
    </message>
    <message>
        <source>De gecontroleerde dovrin-engine is niet gevonden. Bouw eerst de release-engine.</source>
        <translation>Die geprüfte dovrin-Engine wurde nicht gefunden. Erstellen Sie zuerst die Release-Engine.</translation>
    </message>
    <message>
        <source>De gecontroleerde Blackmagic RAW SDK-helper is niet gevonden.</source>
        <translation>Der geprüfte Blackmagic RAW SDK-Helper wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>De engine gaf meer JSON-uitvoer dan de GUI veilig accepteert.</source>
        <translation>Die Engine lieferte mehr JSON-Ausgabe, als die Oberfläche sicher annehmen kann.</translation>
    </message>
    <message>
        <source>Deze job draait al vanuit de applicatie.</source>
        <translation>Dieser Job läuft bereits aus der Anwendung.</translation>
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
        <translation>Aufnahmen von Karten und Datenträgern wiederherstellen</translation>
    </message>
    <message>
        <source>Kies een schijf of schijfkopie om te beginnen.</source>
        <translation>Wählen Sie einen Datenträger oder ein Datenträgerabbild, um zu beginnen.</translation>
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
        <translation>Technische Details</translation>
    </message>
    <message>
        <source>Kopieer details</source>
        <translation>Details kopieren</translation>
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
