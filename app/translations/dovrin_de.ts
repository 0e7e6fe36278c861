<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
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
