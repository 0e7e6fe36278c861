<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_Hans">
<context>
    <name>app</name>
    <message>
        <source>Deze delen konden voor deze scan niet worden gecontroleerd. Je scan blijft bewaard.</source>
        <translation>无法为此扫描检查这些片段。你的扫描会保留。</translation>
    </message>
    <message>
        <source>Een preview ontbreekt of is veranderd. Je scan blijft bewaard.</source>
        <translation>某个预览缺失或已更改。你的扫描会保留。</translation>
    </message>
    <message>
        <source>Kies minstens één beschikbaar deel.</source>
        <translation>请至少选择一个可用片段。</translation>
    </message>
    <message>
        <source>Gerepareerd: %@ van %@ beelden opgevuld met beelden ernaast</source>
        <translation>已修复：%@ / %@ 帧已用相邻帧填补</translation>
    </message>
    <message>
        <source>Gerepareerd: %@ van %@ beelden opgevuld met beelden ernaast (%@%% van het beeld)</source>
        <translation>已修复：%@ / %@ 帧已用相邻帧填补（占画面的 %@%%）</translation>
    </message>
    <message>
        <source>Gerepareerd: %@ van %@ beelden opgevuld met beelden ernaast (minder dan 1%% van het beeld)</source>
        <translation>已修复：%@ / %@ 帧已用相邻帧填补（不到画面的 1%%）</translation>
    </message>
    <message>
        <source>%@ beeld laat nog schade zien</source>
        <translation>%@ 帧仍有损坏</translation>
    </message>
    <message>
        <source>%@ beelden laten nog schade zien</source>
        <translation>%@ 帧仍有损坏</translation>
    </message>
    <message>
        <source>%@; %@</source>
        <translation>%@；%@</translation>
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
        <translation>从存储卡和磁盘恢复录制内容</translation>
    </message>
    <message>
        <source>Kies een schijf of schijfkopie om te beginnen.</source>
        <translation>选择一个磁盘或磁盘映像以开始。</translation>
    </message>
    <message>
        <source>Versie %@</source>
        <translation>版本 %@</translation>
    </message>
</context>
</TS>
