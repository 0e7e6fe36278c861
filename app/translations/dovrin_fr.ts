<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>app::MainWindow</name>
    <message>
        <source>Reelkeep</source>
        <translation>Reelkeep</translation>
    </message>
    <message>
        <source>Opnamen terughalen van kaarten en schijven</source>
        <translation>Récupérer des enregistrements sur cartes et disques</translation>
    </message>
    <message>
        <source>Kies een schijf of schijfkopie om te beginnen.</source>
        <translation>Choisissez un disque ou une image disque pour commencer.</translation>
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
        <translation>Détails techniques</translation>
    </message>
    <message>
        <source>Kopieer details</source>
        <translation>Copier les détails</translation>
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
