<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>app</name>
    <message>
        <source>Aangemaakt</source>
        <translation>作成済み</translation>
    </message>
    <message>
        <source>In wachtrij</source>
        <translation>待機中</translation>
    </message>
    <message>
        <source>Bezig</source>
        <translation>実行中</translation>
    </message>
    <message>
        <source>Gepauzeerd</source>
        <translation>一時停止中</translation>
    </message>
    <message>
        <source>Voltooid</source>
        <translation>完了</translation>
    </message>
    <message>
        <source>Geannuleerd</source>
        <translation>キャンセル済み</translation>
    </message>
    <message>
        <source>Mislukt</source>
        <translation>失敗</translation>
    </message>
    <message>
        <source>Voorbereiden</source>
        <translation>準備中</translation>
    </message>
    <message>
        <source>Media scannen</source>
        <translation>メディアをスキャン中</translation>
    </message>
    <message>
        <source>Structuur analyseren</source>
        <translation>構造を解析中</translation>
    </message>
    <message>
        <source>Bron opnieuw verifiëren</source>
        <translation>ソースを再検証中</translation>
    </message>
    <message>
        <source>Kandidaten beoordelen</source>
        <translation>候補を評価中</translation>
    </message>
    <message>
        <source>Previewbewijs voorbereiden</source>
        <translation>プレビュー証拠を準備中</translation>
    </message>
    <message>
        <source>Eindcontrole bron</source>
        <translation>ソースの最終確認</translation>
    </message>
    <message>
        <source>Rapport publiceren</source>
        <translation>レポートを公開中</translation>
    </message>
    <message>
        <source>Afgerond</source>
        <translation>終了</translation>
    </message>
    <message>
        <source>Schijf of bestand scannen</source>
        <translation>ディスクまたはファイルをスキャン</translation>
    </message>
    <message>
        <source>Gevonden video beoordelen</source>
        <translation>見つかったビデオを確認</translation>
    </message>
    <message>
        <source>Videoframes veilig verzamelen</source>
        <translation>ビデオフレームを安全に収集中</translation>
    </message>
    <message>
        <source>Nieuwe BRAW opbouwen</source>
        <translation>新しい BRAW を構築中</translation>
    </message>
    <message>
        <source>Herstel technisch valideren</source>
        <translation>復元を技術的に検証中</translation>
    </message>
    <message>
        <source>Watermerkpreview maken</source>
        <translation>透かし入りプレビューを作成中</translation>
    </message>
    <message>
        <source>Herstel gereed</source>
        <translation>復元完了</translation>
    </message>
    <message>
        <source>Herstel afgewezen door eindcontrole</source>
        <translation>最終確認で復元が却下されました</translation>
    </message>
    <message>
        <source>Workflow mislukt</source>
        <translation>ワークフローが失敗しました</translation>
    </message>
    <message>
        <source>De opgeslagen bestandsmachtigingen zijn onverwacht groot.</source>
        <translation>保存されたファイルアクセス権が想定外に大きくなっています。</translation>
    </message>
    <message>
        <source>De limiet voor opgeslagen bestandsmachtigingen is bereikt.</source>
        <translation>保存できるファイルアクセス権の上限に達しました。</translation>
    </message>
    <message>
        <source>Een macOS-bestandsmachtiging is onverwacht groot.</source>
        <translation>ファイルアクセス権が想定外に大きくなっています。</translation>
    </message>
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
    <name>app::BrawSoundTally</name>
    <message>
        <source>Het geluid is mee teruggekomen.</source>
        <translation>音声も復元されました。</translation>
    </message>
    <message>
        <source>%@ ervan heeft het geluid teruggekregen.</source>
        <translation>そのうち %@ 件は音声が戻りました。</translation>
    </message>
    <message>
        <source>%@ ervan hebben het geluid teruggekregen.</source>
        <translation>そのうち %@ 件は音声が戻りました。</translation>
    </message>
    <message>
        <source>Waar het geluid verloren ging, is het stil.</source>
        <translation>音声が失われた箇所は無音です。</translation>
    </message>
    <message>
        <source>In %@ ervan is het geluid stil waar het verloren ging.</source>
        <translation>そのうち %@ 件は、音声が失われた箇所が無音です。</translation>
    </message>
    <message>
        <source>Alleen beeld: het geluid kon niet worden teruggehaald.</source>
        <translation>映像のみ：音声を復元できませんでした。</translation>
    </message>
    <message>
        <source>Alleen beeld: van geen van deze opnamen kon het geluid worden teruggehaald.</source>
        <translation>映像のみ：これらの収録のいずれも音声を復元できませんでした。</translation>
    </message>
    <message>
        <source>%@ ervan bevat alleen beeld: het geluid kon niet worden teruggehaald.</source>
        <translation>そのうち %@ 件は映像のみです：音声を復元できませんでした。</translation>
    </message>
    <message>
        <source>%@ ervan bevatten alleen beeld: het geluid kon niet worden teruggehaald.</source>
        <translation>そのうち %@ 件は映像のみです：音声を復元できませんでした。</translation>
    </message>
</context>
<context>
    <name>app::CameraRecordingFormat</name>
    <message>
        <source>ARRIRAW-beeld</source>
        <translation>ARRIRAW 画像</translation>
    </message>
    <message>
        <source>ARRIRAW HDE-beeld</source>
        <translation>ARRIRAW HDE 画像</translation>
    </message>
    <message>
        <source>MXF-video</source>
        <translation>MXF ビデオ</translation>
    </message>
    <message>
        <source>QuickTime-video</source>
        <translation>QuickTime ビデオ</translation>
    </message>
    <message>
        <source>MP4-video</source>
        <translation>MP4 ビデオ</translation>
    </message>
    <message>
        <source>Videobestand</source>
        <translation>ビデオファイル</translation>
    </message>
</context>
<context>
    <name>app::CarvedFileEntry</name>
    <message>
        <source>Volledig bereik gevonden</source>
        <translation>全範囲が見つかりました</translation>
    </message>
    <message>
        <source>Beelden zonder bestandsbegin · wordt bij export opgebouwd</source>
        <translation>ファイル先頭のないフレーム · 書き出し時に再構築</translation>
    </message>
    <message>
        <source>Onvolledig bereik · wordt bij export opgebouwd</source>
        <translation>不完全な範囲 · 書き出し時に再構築</translation>
    </message>
    <message>
        <source>Onvolledig bereik</source>
        <translation>不完全な範囲</translation>
    </message>
</context>
<context>
    <name>app::CatalogFileEntry</name>
    <message>
        <source>Niet uitleesbaar</source>
        <translation>読み取れません</translation>
    </message>
    <message>
        <source>Verwijderd · de plek hoort nu bij een bestand dat nog op de schijf staat</source>
        <translation>削除済み · その領域は現在ディスク上の別のファイルのものです</translation>
    </message>
    <message>
        <source>Verwijderd · beschadigd, wordt bij export opgebouwd</source>
        <translation>削除済み · 破損、書き出し時に再構築</translation>
    </message>
    <message>
        <source>Op de schijf · beschadigd, wordt bij export opgebouwd</source>
        <translation>ディスク上 · 破損、書き出し時に再構築</translation>
    </message>
    <message>
        <source>Verwijderd</source>
        <translation>削除済み</translation>
    </message>
    <message>
        <source>Verwijderd · structuur intact</source>
        <translation>削除済み · 構造は無傷</translation>
    </message>
    <message>
        <source>Verwijderd · lege index</source>
        <translation>削除済み · インデックスが空</translation>
    </message>
    <message>
        <source>Verwijderd · index onvolledig</source>
        <translation>削除済み · インデックスが不完全</translation>
    </message>
    <message>
        <source>Verwijderd · beschadigd of overschreven</source>
        <translation>削除済み · 破損または上書き</translation>
    </message>
    <message>
        <source>Staat nog op de schijf</source>
        <translation>まだディスク上にあります</translation>
    </message>
    <message>
        <source>Op de schijf · index compleet</source>
        <translation>ディスク上 · インデックス完全</translation>
    </message>
    <message>
        <source>Op de schijf · lege index, opent niet</source>
        <translation>ディスク上 · インデックスが空、開けません</translation>
    </message>
    <message>
        <source>Op de schijf · index onvolledig</source>
        <translation>ディスク上 · インデックスが不完全</translation>
    </message>
    <message>
        <source>Op de schijf · beschadigd</source>
        <translation>ディスク上 · 破損</translation>
    </message>
</context>
<context>
    <name>app::ConnectionAdvice</name>
    <message>
        <source>Deze schijf geeft niet twee keer hetzelfde: van %@ stukjes die twee keer gelezen zijn, kwamen er %@ anders terug. Een kaart die het begeeft of een slechte kaartlezer, hub of kabel doet dit, en wat je nu terughaalt kan fouten bevatten die niet in je opnamen zitten. Probeer een andere kaartlezer, poort of kabel en zoek opnieuw. Blijft het zo, breng de kaart dan naar een datarecoverylab.</source>
        <translation>このディスクは同じデータを2回返しません。2回読み取った%@個のブロックのうち、%@個が異なる内容で返ってきました。故障しかけたカード、または不良なカードリーダー、ハブ、ケーブルが原因で起こり、いま復元するデータには録画にないエラーが含まれる可能性があります。別のカードリーダー、ポート、またはケーブルを試して、もう一度検索してください。それでも変わらない場合は、カードをデータ復旧業者に持ち込んでください。</translation>
    </message>
    <message>
        <source>Trage verbinding: deze schijf zit op %@, en daarover gaat hoogstens ongeveer %@ per seconde. De hele schijf lezen duurt minstens %@. Een zwakke of oude kabel, een hub of een trage poort doet dit: met een andere kabel of poort kan het vele malen sneller.</source>
        <translation>低速な接続：このディスクは%@で接続されており、転送速度は最大でも毎秒約%@です。ディスク全体の読み取りには少なくとも%@かかります。弱いケーブルや古いケーブル、ハブ、低速なポートが原因です。別のケーブルやポートを使えば何倍も速くなることがあります。</translation>
    </message>
    <message>
        <source>De verbinding met deze schijf viel %@ keer weg. Dat doet een zwakke kabel of een losse stekker. Gebruik een andere kabel of poort voordat je verdergaat.</source>
        <translation>このディスクとの接続が%@回切断されました。弱いケーブルやゆるんだプラグが原因です。続ける前に別のケーブルまたはポートを使用してください。</translation>
    </message>
    <message>
        <source>Er is al %@ bijna niets gelezen. Misschien werkt de schijf aan een beschadigde plek, of is de kabel of poort zwak. Duurt dit voort, stop dan, probeer een andere kabel of poort en ga verder.</source>
        <translation>%@の間、ほとんど何も読み取れていません。ディスクが損傷した箇所を処理しているか、ケーブルまたはポートが不安定な可能性があります。この状態が続く場合は停止し、別のケーブルまたはポートを試してから続けてください。</translation>
    </message>
    <message>
        <source>Het lezen gaat heel langzaam: %@ per seconde of minder. Dat kan aan de schijf of kaart zelf liggen, of aan een zwakke kabel, kaartlezer of poort. Blijft het zo traag, stop dan, probeer een andere kabel of poort en ga verder.</source>
        <translation>読み取りが非常に遅くなっています：毎秒%@以下です。ディスクやカード自体、または弱いケーブル、カードリーダー、ポートが原因の可能性があります。遅いままの場合は停止し、別のケーブルまたはポートを試してから続けてください。</translation>
    </message>
</context>
<context>
    <name>app::EngineClientError</name>
    <message>
        <source>De engine-manifest ontbreekt: %@</source>
        <translation>エンジンのマニフェストがありません: %@</translation>
    </message>
    <message>
        <source>De engine-manifest is ongeldig: %@</source>
        <translation>エンジンのマニフェストが無効です: %@</translation>
    </message>
    <message>
        <source>De engine-hash wijkt af (verwacht %@, gevonden %@).</source>
        <translation>エンジンのハッシュが一致しません（期待値 %@、検出値 %@）。</translation>
    </message>
    <message>
        <source>De SDK-helper-hash wijkt af (verwacht %@, gevonden %@).</source>
        <translation>SDK ヘルパーのハッシュが一致しません（期待値 %@、検出値 %@）。</translation>
    </message>
    <message>
        <source>De rapport-hash wijkt af (verwacht %@, gevonden %@).</source>
        <translation>レポートのハッシュが一致しません（期待値 %@、検出値 %@）。</translation>
    </message>
    <message>
        <source>Engine-opdracht mislukt (status %@): %@</source>
        <translation>エンジンのコマンドが失敗しました（ステータス %@）: %@</translation>
    </message>
    <message>
        <source>Reelkeep kon een eigen tussenresultaat niet lezen. Probeer het opnieuw. Lukt het weer niet, exporteer dan de diagnostiek en stuur die naar support.</source>
        <translation>Reelkeep は自身の中間結果を読み取れませんでした。もう一度お試しください。再び失敗する場合は、診断情報を書き出してサポートに送ってください。</translation>
    </message>
    <message>
        <source>De gecontroleerde dovrin-engine is niet gevonden. Bouw eerst de release-engine.</source>
        <translation>検証済みの dovrin エンジンが見つかりません。先にリリース版のエンジンをビルドしてください。</translation>
    </message>
    <message>
        <source>De gecontroleerde Blackmagic RAW SDK-helper is niet gevonden.</source>
        <translation>検証済みの Blackmagic RAW SDK ヘルパーが見つかりません。</translation>
    </message>
    <message>
        <source>De engine gaf meer JSON-uitvoer dan de GUI veilig accepteert.</source>
        <translation>エンジンの JSON 出力が、アプリが安全に受け取れる量を超えました。</translation>
    </message>
    <message>
        <source>Deze job draait al vanuit de applicatie.</source>
        <translation>このジョブはすでにアプリから実行中です。</translation>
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
<context>
    <name>app::PhysicalScanActivity</name>
    <message>
        <source>Duur onbekend</source>
        <translation>所要時間不明</translation>
    </message>
    <message>
        <source>minder dan een minuut</source>
        <translation>1分未満</translation>
    </message>
    <message>
        <source>%@ min</source>
        <translation>%@分</translation>
    </message>
    <message>
        <source>%@ u %@ min</source>
        <translation>%@時間%@分</translation>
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
