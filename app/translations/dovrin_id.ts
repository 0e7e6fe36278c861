<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="id">
<context>
    <name>app::MainWindow</name>
    <message>
        <source>Reelkeep</source>
        <translation>Reelkeep</translation>
    </message>
    <message>
        <source>Opnamen terughalen van kaarten en schijven</source>
        <translation>Pulihkan rekaman dari kartu dan disk</translation>
    </message>
    <message>
        <source>Kies een schijf of schijfkopie om te beginnen.</source>
        <translation>Pilih disk atau image disk untuk memulai.</translation>
    </message>
    <message>
        <source>Versie %@</source>
        <translation>Versi %@</translation>
    </message>
</context>
<context>
    <name>app::ReelkeepDiagnostic</name>
    <message>
        <source>Technische details</source>
        <translation>Detail teknis</translation>
    </message>
    <message>
        <source>Kopieer details</source>
        <translation>Salin detail</translation>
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
