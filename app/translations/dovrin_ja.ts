<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>app</name>
    <message>
        <source>Deze delen konden voor deze scan niet worden gecontroleerd. Je scan blijft bewaard.</source>
        <translation>このスキャンのこれらの部分を確認できませんでした。スキャンは保存されたままです。</translation>
    </message>
    <message>
        <source>Een preview ontbreekt of is veranderd. Je scan blijft bewaard.</source>
        <translation>プレビューが見つからないか、変更されています。スキャンは保存されたままです。</translation>
    </message>
    <message>
        <source>Kies minstens één beschikbaar deel.</source>
        <translation>利用可能な部分を少なくとも1つ選択してください。</translation>
    </message>
    <message>
        <source>Gerepareerd: %@ van %@ beelden opgevuld met beelden ernaast</source>
        <translation>修復済み：%@ / %@ フレームを隣接フレームで補完</translation>
    </message>
    <message>
        <source>Gerepareerd: %@ van %@ beelden opgevuld met beelden ernaast (%@%% van het beeld)</source>
        <translation>修復済み：%@ / %@ フレームを隣接フレームで補完（画像の %@%%）</translation>
    </message>
    <message>
        <source>Gerepareerd: %@ van %@ beelden opgevuld met beelden ernaast (minder dan 1%% van het beeld)</source>
        <translation>修復済み：%@ / %@ フレームを隣接フレームで補完（画像の 1%% 未満）</translation>
    </message>
    <message>
        <source>%@ beeld laat nog schade zien</source>
        <translation>%@ フレームにまだ損傷があります</translation>
    </message>
    <message>
        <source>%@ beelden laten nog schade zien</source>
        <translation>%@ フレームにまだ損傷があります</translation>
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
</TS>
