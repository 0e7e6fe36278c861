<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>app::MainWindow</name>
    <message>
        <source>Reelkeep</source>
        <translation>Reelkeep</translation>
    </message>
    <message>
        <source>Opnamen terughalen van kaarten en schijven</source>
        <translation>カードやディスクから収録を復元</translation>
    </message>
    <message>
        <source>Kies een schijf of schijfkopie om te beginnen.</source>
        <translation>開始するには、ディスクまたはディスクイメージを選択してください。</translation>
    </message>
    <message>
        <source>Versie %@</source>
        <translation>バージョン %@</translation>
    </message>
</context>
<context>
    <name>app::ReelkeepDiagnostic</name>
    <message>
        <source>Technische details</source>
        <translation>技術的な詳細</translation>
    </message>
    <message>
        <source>Kopieer details</source>
        <translation>詳細をコピー</translation>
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
