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
