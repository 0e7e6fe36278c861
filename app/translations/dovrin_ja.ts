<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>app</name>
    <message>
        <source>Bestanden</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>Zonder mapvermelding</source>
        <translation>フォルダー情報なし</translation>
    </message>
    <message>
        <source>Bestand %@</source>
        <translation>ファイル %@</translation>
    </message>
    <message>
        <source>%@ is niet uitgelezen: Reelkeep heeft daarvoor tijdelijk %@ vrij nodig op de systeemschijf van deze computer en er is %@ vrij. Maak daar ruimte vrij en exporteer opnieuw.</source>
        <translation>%@ は読み出されていません: Reelkeep はこのコンピュータのシステムディスクに一時的に %@ の空き容量を必要としますが、空きは %@ です。空き容量を増やしてから、もう一度書き出してください。</translation>
    </message>
    <message>
        <source>Bestanden veilig uitlezen (%@ van %@)…</source>
        <translation>ファイルを安全に読み出しています（%@ / %@）…</translation>
    </message>
    <message>
        <source>Bestanden zonder mapvermelding uitlezen (%@ van %@)…</source>
        <translation>フォルダー情報のないファイルを読み出しています（%@ / %@）…</translation>
    </message>
    <message>
        <source>Een deel van de bestanden kon niet van de schijf worden gelezen.</source>
        <translation>一部のファイルをディスクから読み取れませんでした。</translation>
    </message>
    <message>
        <source>%@ gekopieerd bestand lijkt onvolledig of beschadigd en gaat misschien niet open. Het is gekopieerd zoals het op de schijf stond.</source>
        <translation>コピーした %@ 個のファイルが不完全または破損しているようで、開けない可能性があります。ディスク上の状態のままコピーされています。</translation>
    </message>
    <message>
        <source>%@ gekopieerde bestanden lijken onvolledig of beschadigd en gaan misschien niet open. Ze zijn gekopieerd zoals ze op de schijf stonden.</source>
        <translation>コピーした %@ 個のファイルが不完全または破損しているようで、開けない可能性があります。ディスク上の状態のままコピーされています。</translation>
    </message>
    <message>
        <source>%@ bestand kon niet worden uitgelezen.</source>
        <translation>%@ 個のファイルを読み出せませんでした。</translation>
    </message>
    <message>
        <source>%@ bestanden konden niet worden uitgelezen.</source>
        <translation>%@ 個のファイルを読み出せませんでした。</translation>
    </message>
    <message>
        <source>Bestanden kopiëren naar %@…</source>
        <translation>ファイルを %@ にコピーしています…</translation>
    </message>
    <message>
        <source>Controleren of %@ afspeelt…</source>
        <translation>%@ が再生できるか確認しています…</translation>
    </message>
    <message>
        <source>%@ origineel bestand is gecontroleerd, maar het formaat kon niet worden nagekeken. Controleer het in de software van de cameramaker.</source>
        <translation>%@ 個の元のファイルを確認しましたが、形式を検証できませんでした。カメラメーカーのソフトウェアで確認してください。</translation>
    </message>
    <message>
        <source>%@ originele bestanden zijn gecontroleerd, maar hun formaat kon niet worden nagekeken. Controleer ze in de software van de cameramaker.</source>
        <translation>%@ 個の元のファイルを確認しましたが、形式を検証できませんでした。カメラメーカーのソフトウェアで確認してください。</translation>
    </message>
    <message>
        <source>Kies een map op een andere schijf voor de herstelde video's</source>
        <translation>復元したビデオ用に別のディスク上のフォルダーを選んでください</translation>
    </message>
    <message>
        <source>Kies een map op een andere schijf. Herstelde video's mogen niet naar de beschadigde schijf worden geschreven.</source>
        <translation>別のディスク上のフォルダーを選んでください。復元したビデオを損傷したディスクに書き込むことはできません。</translation>
    </message>
    <message>
        <source>Bestandenlijst kon niet worden gemaakt: %@</source>
        <translation>ファイル一覧を作成できませんでした: %@</translation>
    </message>
    <message>
        <source>De lijst met bestanden kon niet worden gemaakt. Probeer het opnieuw. Lukt het weer niet, exporteer dan de diagnostiek en stuur die naar support.</source>
        <translation>ファイル一覧を作成できませんでした。もう一度お試しください。再び失敗する場合は、診断情報を書き出してサポートに送ってください。</translation>
    </message>
    <message>
        <source>Bestandenlijst kon niet worden gelezen: %@</source>
        <translation>ファイル一覧を読み取れませんでした: %@</translation>
    </message>
    <message>
        <source>Het bestandenrapport ontbreekt. Probeer de bestandenlijst opnieuw te laden.</source>
        <translation>ファイルレポートがありません。ファイル一覧をもう一度読み込んでください。</translation>
    </message>
    <message>
        <source>Zoeken naar bestanden waarvan de naam weg is, is mislukt. Probeer het opnieuw. Lukt het weer niet, exporteer dan de diagnostiek en stuur die naar support.</source>
        <translation>名前が失われたファイルの検索に失敗しました。もう一度お試しください。再び失敗する場合は、診断情報を書き出してサポートに送ってください。</translation>
    </message>
    <message>
        <source>Zoekstatus kon niet worden gelezen: %@</source>
        <translation>検索の状態を読み取れませんでした: %@</translation>
    </message>
    <message>
        <source>Zoeken zonder mapvermelding kon niet starten: %@</source>
        <translation>フォルダー項目のないファイルの検索を開始できませんでした: %@</translation>
    </message>
    <message>
        <source>Het zoekrapport ontbreekt. Probeer het resultaat opnieuw te laden.</source>
        <translation>検索レポートがありません。結果をもう一度読み込んでください。</translation>
    </message>
    <message>
        <source>Zoekresultaat kon niet worden gelezen: %@</source>
        <translation>検索結果を読み取れませんでした: %@</translation>
    </message>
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
        <source>Een bestandsmachtiging is onverwacht groot.</source>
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
    <message>
        <source>Automatisch herstel stopte veilig tijdens: %@.</source>
        <translation>自動復元は次の段階で安全に停止しました: %@。</translation>
    </message>
    <message>
        <source>De engine gaf geen veilig read-only schijfdetectiecontract terug. Er wordt niets geopend.</source>
        <translation>エンジンは安全な読み取り専用のディスク検出契約を返しませんでした。何も開きません。</translation>
    </message>
    <message>
        <source>Bevestig dat deze stap exacte framebytes schrijft, maar nog geen speelbare BRAW maakt.</source>
        <translation>この手順では正確なフレームバイトを書き込みますが、再生可能な BRAW はまだ作成しないことを確認してください。</translation>
    </message>
    <message>
        <source>Kies een complete, niet-overlappende videogroep uit de afgeronde diagnose.</source>
        <translation>完了した診断から、完全で重複のないビデオグループを選んでください。</translation>
    </message>
    <message>
        <source>De extractieresultaten voldeden niet aan de verplichte veiligheidsstatus.</source>
        <translation>抽出結果が必須の安全状態を満たしませんでした。</translation>
    </message>
    <message>
        <source>Bevestig eerst dat de nieuwe BRAW bewust geen audio bevat.</source>
        <translation>まず、新しい BRAW に意図的に音声が含まれないことを確認してください。</translation>
    </message>
    <message>
        <source>Maak eerst het exact gevalideerde framepakket voor deze groep.</source>
        <translation>まず、このグループの正確に検証されたフレームパックを作成してください。</translation>
    </message>
    <message>
        <source>Kies een gezond, compatibel BRAW-profiel voor containersynthese.</source>
        <translation>コンテナ合成用に、正常で互換性のある BRAW プロファイルを選んでください。</translation>
    </message>
    <message>
        <source>De synthese-uitkomst voldeed niet aan de verplichte container-, index- of veiligheidscontroles.</source>
        <translation>合成結果が必須のコンテナ・インデックス・安全性のチェックに合格しませんでした。</translation>
    </message>
    <message>
        <source>Bevestig eerst de read-only SDK-decode van maximaal drie controleframes.</source>
        <translation>まず、最大 3 枚の確認フレームの読み取り専用 SDK デコードを確認してください。</translation>
    </message>
    <message>
        <source>Bouw en valideer eerst de video-only BRAW-container.</source>
        <translation>まず、映像のみの BRAW コンテナを作成して検証してください。</translation>
    </message>
    <message>
        <source>De SDK-validatie-uitkomst voldeed niet aan de verplichte veiligheidscontroles.</source>
        <translation>SDK 検証の結果が必須の安全性チェックに合格しませんでした。</translation>
    </message>
    <message>
        <source>De herstelde BRAW is niet vrijgegeven omdat de officiële SDK-eindcontrole faalde.</source>
        <translation>公式の SDK 最終チェックに失敗したため、復元した BRAW は公開されていません。</translation>
    </message>
    <message>
        <source>Een watermerkpreview kan pas worden gemaakt nadat de herstelde BRAW de officiële SDK-controle heeft doorstaan.</source>
        <translation>透かし入りプレビューは、復元した BRAW が公式の SDK チェックに合格した後にのみ作成できます。</translation>
    </message>
    <message>
        <source>De preview-uitkomst voldeed niet aan de verplichte hash-, watermerk- of alleen-lezencontroles.</source>
        <translation>プレビュー結果が必須のハッシュ・透かし・読み取り専用のチェックに合格しませんでした。</translation>
    </message>
    <message>
        <source>Het fysieke extractiebewijs, de vaste staginglocatie of de SHA-256 kwam niet meer exact overeen.</source>
        <translation>物理抽出の証拠、固定のステージング場所、または SHA-256 が正確に一致しなくなりました。</translation>
    </message>
    <message>
        <source>Deze schijf komt niet meer overeen met de vorige scan. Start een nieuwe scan om verder te gaan. Je oude resultaten blijven bewaard.</source>
        <translation>このディスクは前回のスキャンと一致しなくなりました。続けるには新しいスキャンを開始してください。以前の結果は保持されます。</translation>
    </message>
    <message>
        <source>Het audio-profiel van de gezonde referentie voldeed niet aan het read-only veiligheidscontract.</source>
        <translation>正常な参照の音声プロファイルが読み取り専用の安全契約を満たしませんでした。</translation>
    </message>
    <message>
        <source>De schijf veranderde tijdens de veiligheidscontrole. Sluit hem opnieuw aan en probeer nogmaals.</source>
        <translation>安全確認中にディスクが変化しました。接続し直して、もう一度お試しください。</translation>
    </message>
    <message>
        <source>De schijf kon niet veilig worden ontkoppeld. Sluit vensters van je bestandsbeheer en apps die de schijf gebruiken en probeer opnieuw.</source>
        <translation>ディスクを安全にアンマウントできませんでした。ディスクを使用しているファイルマネージャーのウインドウやアプリを閉じて、もう一度お試しください。</translation>
    </message>
    <message>
        <source>Er draait al een scan voor deze schijf.</source>
        <translation>このディスクのスキャンはすでに実行中です。</translation>
    </message>
    <message>
        <source>De beveiligde opslag voor het scanrapport kon niet worden voorbereid.</source>
        <translation>スキャンレポート用の保護されたストレージを準備できませんでした。</translation>
    </message>
    <message>
        <source>De installatiecontrole van Reelkeep mislukte. Installeer de nieuwste app-build opnieuw.</source>
        <translation>Reelkeep のインストール確認に失敗しました。最新のアプリビルドを再インストールしてください。</translation>
    </message>
    <message>
        <source>De veilige fysieke scan kon niet worden gestart.</source>
        <translation>安全な物理スキャンを開始できませんでした。</translation>
    </message>
    <message>
        <source>De systeemhelper is geregistreerd en ingeschakeld.</source>
        <translation>システムヘルパーは登録され、有効になっています。</translation>
    </message>
    <message>
        <source>De systeemhelper kon nog niet worden geactiveerd.</source>
        <translation>システムヘルパーはまだ有効にできませんでした。</translation>
    </message>
    <message>
        <source>Detectie mislukt: %@</source>
        <translation>検出に失敗しました: %@</translation>
    </message>
    <message>
        <source>Schijfdetectie is mislukt: %@</source>
        <translation>ディスクの検出に失敗しました: %@</translation>
    </message>
    <message>
        <source>Detectie geslaagd: %@ externe fysieke schijf gevonden.</source>
        <translation>検出成功: 外部物理ディスクが %@ 台見つかりました。</translation>
    </message>
    <message>
        <source>Schijfcontrole is mislukt: %@</source>
        <translation>ディスクの確認に失敗しました: %@</translation>
    </message>
    <message>
        <source>%@ is veilig ontdekt en automatisch geselecteerd; er zijn geen mediabytes geopend.</source>
        <translation>%@ を安全に検出し、自動的に選択しました。メディアのバイトは開かれていません。</translation>
    </message>
    <message>
        <source>%@ is veilig ontdekt; kies hem hieronder als je hem wilt scannen. Er zijn geen mediabytes geopend.</source>
        <translation>%@ を安全に検出しました。スキャンする場合は下で選択してください。メディアのバイトは開かれていません。</translation>
    </message>
    <message>
        <source>Detectie geslaagd: %@ externe fysieke schijven gevonden.</source>
        <translation>検出成功: 外部物理ディスクが %@ 台見つかりました。</translation>
    </message>
    <message>
        <source>%@ externe fysieke schijven veilig ontdekt; kies hieronder de juiste schijf. Er zijn geen mediabytes geopend.</source>
        <translation>外部物理ディスクを %@ 台安全に検出しました。下で正しいディスクを選んでください。メディアのバイトは開かれていません。</translation>
    </message>
    <message>
        <source>%@ geselecteerd op basis van een stabiele schijfidentiteit.</source>
        <translation>安定したディスク識別情報に基づいて %@ を選択しました。</translation>
    </message>
    <message>
        <source>Kies eerst een fysieke schijf.</source>
        <translation>まず物理ディスクを選んでください。</translation>
    </message>
    <message>
        <source>De root-helper heeft de fysieke schijf uitsluitend-lezen geopend en direct weer gesloten; er zijn nul mediabytes gelezen en nul bronwrites uitgevoerd.</source>
        <translation>root ヘルパーが物理ディスクを読み取り専用で開き、すぐに閉じました。読み取ったメディアのバイトはゼロ、ソースへの書き込みもゼロです。</translation>
    </message>
    <message>
        <source>Schijf is ontkoppeld en klaar voor een toekomstige read-only helper-scan.</source>
        <translation>ディスクはアンマウントされ、今後の読み取り専用ヘルパースキャンの準備ができています。</translation>
    </message>
    <message>
        <source>Schijf klopt, maar is nog gekoppeld. De toekomstige helper ontkoppelt hem vlak voor de scan.</source>
        <translation>ディスクは一致しますが、まだマウントされています。ヘルパーがスキャン直前にアンマウントします。</translation>
    </message>
    <message>
        <source>De geselecteerde schijf is niet meer aangesloten.</source>
        <translation>選択したディスクはもう接続されていません。</translation>
    </message>
    <message>
        <source>De schijf is veilig gecontroleerd, maar nog niet klaar voor direct openen.</source>
        <translation>ディスクは安全に確認されましたが、まだ直接開ける状態ではありません。</translation>
    </message>
    <message>
        <source>De schijf kon niet worden beschermd. Koppel hem niet aan in je bestandsbeheer.</source>
        <translation>ディスクを保護できませんでした。ファイルマネージャーでマウントしないでください。</translation>
    </message>
    <message>
        <source>Een volume op deze schijf is in gebruik en kon niet alleen-lezen worden gemaakt. Sluit bestanden en vensters van deze schijf en kies Vernieuw.</source>
        <translation>このディスクのボリュームが使用中のため、読み取り専用にできませんでした。このディスクのファイルとウインドウを閉じて、「更新」を選んでください。</translation>
    </message>
    <message>
        <source>Deze schijf heeft geen herkenbaar volume. Koppel hem niet aan in je bestandsbeheer; Reelkeep leest hem rechtstreeks.</source>
        <translation>このディスクには認識できるボリュームがありません。ファイルマネージャーでマウントしないでください。Reelkeep が直接読み取ります。</translation>
    </message>
    <message>
        <source>Een benodigd blok voor deze video is veranderd sinds de scan. Deze video is niet uitgelezen. Je kunt andere video's proberen; de scan blijft bewaard.</source>
        <translation>このビデオに必要なブロックがスキャン後に変更されました。このビデオは読み取られていません。他のビデオを試すことができます。スキャンは保持されます。</translation>
    </message>
    <message>
        <source>De opgeslagen blokcontrole is onvolledig of ongeldig. Start een nieuwe scan om deze video veilig uit te lezen; de oude scan blijft bewaard.</source>
        <translation>保存されたブロック検査が不完全または無効です。このビデオを安全に読み取るには新しいスキャンを開始してください。古いスキャンは保持されます。</translation>
    </message>
    <message>
        <source>Automatisch voorbeeld uitgesteld: de schijfsessie is onderbroken. Er is geen nieuwe volledige schijfcontrole gestart.</source>
        <translation>自動プレビューを延期しました：ディスクセッションが中断されました。新しい完全なディスク検査は開始されていません。</translation>
    </message>
    <message>
        <source>Het oude scanrapport bevat onvoldoende gegevens voor een begrensd voorbeeld. De scan blijft behouden.</source>
        <translation>古いスキャンレポートには範囲を限定したプレビューに必要なデータが不足しています。スキャンは保持されます。</translation>
    </message>
    <message>
        <source>De bron is niet bereikbaar. Sluit dezelfde schijf opnieuw aan en probeer nogmaals; de scan is behouden.</source>
        <translation>ソースにアクセスできません。同じディスクを接続し直して、もう一度お試しください。スキャンは保持されます。</translation>
    </message>
    <message>
        <source>De systeemhelper heeft geen toegang tot de bron. Controleer de systeemtoegang en probeer opnieuw.</source>
        <translation>システムヘルパーにソースへのアクセス権がありません。システムのアクセス設定を確認して、もう一度お試しください。</translation>
    </message>
    <message>
        <source>Er is onvoldoende tijdelijke opslagruimte. Maak ruimte vrij op de werkschijf en probeer opnieuw.</source>
        <translation>一時保存領域が不足しています。作業ディスクの空き容量を増やして、もう一度お試しください。</translation>
    </message>
    <message>
        <source>Het scancheckpoint kan niet worden gelezen met deze engine. Werk de app en systeemhelper samen bij; de scan is behouden.</source>
        <translation>このエンジンではスキャンのチェックポイントを読み取れません。アプリとシステムヘルパーを一緒にアップデートしてください。スキャンは保持されます。</translation>
    </message>
    <message>
        <source>De opnieuw aangesloten bron kon niet worden bevestigd. Controleer of dezelfde schijf is aangesloten en probeer opnieuw; de scan is behouden.</source>
        <translation>再接続したソースを確認できませんでした。同じディスクが接続されているか確認して、もう一度お試しください。スキャンは保持されます。</translation>
    </message>
    <message>
        <source>Deze scan heeft zijn grens voor mogelijke beelden bereikt. De resultaten zijn bewaard, maar de voorbereiding kan dit onvolledige rapport niet gebruiken. Opnieuw voorbereiden lost dit niet op.</source>
        <translation>このスキャンは候補フレームの上限に達しました。結果は保持されていますが、準備処理ではこの不完全なレポートを使用できません。準備をやり直しても解決しません。</translation>
    </message>
    <message>
        <source>De herstelcatalogus kon niet worden opgebouwd uit het scanrapport.</source>
        <translation>スキャンレポートから復元カタログを作成できませんでした。</translation>
    </message>
    <message>
        <source>Het extractierapport ontbreekt of kan niet worden gelezen.</source>
        <translation>抽出レポートが見つからないか、読み取れません。</translation>
    </message>
    <message>
        <source>De tijdelijke voorbeeldbestanden konden niet aan de app worden overgedragen.</source>
        <translation>一時プレビューファイルをアプリに引き渡せませんでした。</translation>
    </message>
    <message>
        <source>De systeemhelper heeft het extractierapport of de tijdelijke bestanden afgekeurd.</source>
        <translation>システムヘルパーが抽出レポートまたは一時ファイルを拒否しました。</translation>
    </message>
    <message>
        <source>De scanengine kon de geselecteerde beelden niet uitlezen of valideren.</source>
        <translation>スキャンエンジンが選択したフレームを読み取りまたは検証できませんでした。</translation>
    </message>
    <message>
        <source>De systeemhelper kon de extractie niet starten.</source>
        <translation>システムヘルパーが抽出を開始できませんでした。</translation>
    </message>
    <message>
        <source>De extractie is niet voltooid. De bron is niet gewijzigd.</source>
        <translation>抽出は完了しませんでした。ソースは変更されていません。</translation>
    </message>
    <message>
        <source>Schijfsessie beveiligen; even wachten tot het systeem de schijf vrijgeeft…</source>
        <translation>ディスクセッションを保護しています。システムがディスクを解放するのを待っています…</translation>
    </message>
    <message>
        <source>Herstelcatalogus opbouwen uit het scanrapport…</source>
        <translation>スキャンレポートから復元カタログを作成しています…</translation>
    </message>
    <message>
        <source>Schijf controleren. Volgende voorbeelden gebruiken deze controle zolang de schijfsessie geldig blijft.</source>
        <translation>ディスクを検査しています。ディスクセッションが有効な間、以降のプレビューはこの検査結果を使用します。</translation>
    </message>
    <message>
        <source>Bewaard scanrapport controleren…</source>
        <translation>保存されたスキャンレポートを検査しています…</translation>
    </message>
    <message>
        <source>Bewaard scanrapport lezen…</source>
        <translation>保存されたスキャンレポートを読み込んでいます…</translation>
    </message>
    <message>
        <source>Gevonden videogegevens indexeren…</source>
        <translation>見つかったビデオデータをインデックス化しています…</translation>
    </message>
    <message>
        <source>Alleen de benodigde videoblokken controleren en beelden lezen…</source>
        <translation>必要なビデオブロックだけを検査してフレームを読み取っています…</translation>
    </message>
    <message>
        <source>Extractie voorbereiden…</source>
        <translation>抽出を準備しています…</translation>
    </message>
    <message>
        <source>De schijf komt niet meer overeen met de opgeslagen scan waarop deze zoekactie voortbouwde. Die oude scan blijft bewaard, maar kan niet worden uitgebreid. Start een nieuwe scan van deze schijf.</source>
        <translation>ディスクが、この検索の基になった保存済みスキャンと一致しなくなりました。古いスキャンは保持されますが、拡張できません。このディスクの新しいスキャンを開始してください。</translation>
    </message>
    <message>
        <source>De verbinding met de schijf is weggevallen. Sluit dezelfde schijf opnieuw aan en hervat; het gelezen deel blijft bewaard.</source>
        <translation>ディスクとの接続が切れました。同じディスクを接続し直して再開してください。読み取り済みの部分は保持されます。</translation>
    </message>
    <message>
        <source>Er is te weinig vrije ruimte op de interne schijf. Maak ruimte vrij en hervat.</source>
        <translation>内蔵ディスクの空き容量が不足しています。空き容量を増やして再開してください。</translation>
    </message>
    <message>
        <source>De systeemhelper heeft geen toegang tot de schijf. Controleer de systeemtoegang en probeer opnieuw.</source>
        <translation>システムヘルパーにディスクへのアクセス権がありません。システムのアクセス設定を確認して、もう一度お試しください。</translation>
    </message>
    <message>
        <source>De vorige zoekopdracht is mislukt. Probeer het opnieuw.</source>
        <translation>前回の検索に失敗しました。もう一度お試しください。</translation>
    </message>
    <message>
        <source>Dit referentiebestand gebruikt variabele beeldtiming die nog niet wordt ondersteund. Kies een intact BRAW-referentiebestand met constante beeldtiming van dezelfde camera.</source>
        <translation>この参照ファイルは、まだサポートされていない可変フレームタイミングを使用しています。同じカメラで撮影された、フレームタイミングが一定の破損していない BRAW 参照ファイルを選択してください。</translation>
    </message>
    <message>
        <source>Geen intacte video met dezelfde beeldgrootte (%@ × %@) gevonden om de container van te lenen.</source>
        <translation>コンテナを借用できる、同じフレームサイズ（%@ × %@）の破損していないビデオが見つかりませんでした。</translation>
    </message>
    <message>
        <source>Annuleren…</source>
        <translation>キャンセルしています…</translation>
    </message>
    <message>
        <source>%@ · %@ videogroep · %@</source>
        <translation>%@ · %@ 個のビデオグループ · %@</translation>
    </message>
    <message>
        <source>%@ · %@ videogroepen · %@</source>
        <translation>%@ · %@ 個のビデオグループ · %@</translation>
    </message>
    <message>
        <source>Sluit nu geen schijf aan: Reelkeep bereikt de systeemhelper niet en weet niet of een nieuwe schijf alleen-lezen wordt geopend. Een schijf die al alleen-lezen is geopend blijft dat tot je hem loskoppelt.</source>
        <translation>今はディスクを接続しないでください。Reelkeep はシステムヘルパーに接続できず、新しいディスクが読み取り専用で開かれるかわかりません。すでに読み取り専用で開かれているディスクは、取り外すまでそのままです。</translation>
    </message>
    <message>
        <source>De systeemhelper start. Wacht even met aansluiten.</source>
        <translation>システムヘルパーを起動しています。接続は少しお待ちください。</translation>
    </message>
    <message>
        <source>Wacht even met aansluiten: Reelkeep zet het alleen-lezen openen van schijven aan.</source>
        <translation>接続は少しお待ちください。Reelkeep がディスクを読み取り専用で開く設定を有効にしています。</translation>
    </message>
    <message>
        <source>Nog geen bescherming</source>
        <translation>まだ保護されていません</translation>
    </message>
    <message>
        <source>Bescherming niet bevestigd</source>
        <translation>保護は未確認です</translation>
    </message>
    <message>
        <source>Schijf niet beschermd</source>
        <translation>ディスクは保護されていません</translation>
    </message>
    <message>
        <source>Bron alleen-lezen</source>
        <translation>ソースは読み取り専用</translation>
    </message>
    <message>
        <source>Sluit de oorspronkelijke schijf opnieuw aan.</source>
        <translation>元のディスクを接続し直してください。</translation>
    </message>
    <message>
        <source>De doelschijf kon niet veilig worden vastgesteld.</source>
        <translation>保存先ディスクを安全に特定できませんでした。</translation>
    </message>
    <message>
        <source>De selectie is te groot.</source>
        <translation>選択した項目が大きすぎます。</translation>
    </message>
    <message>
        <source>Vrije ruimte kon niet worden gecontroleerd.</source>
        <translation>空き容量を確認できませんでした。</translation>
    </message>
    <message>
        <source>Naar deze schijf kan niet worden geschreven: hij is alleen-lezen geopend. Beschermt Reelkeep hem als herstelschijf, kies hem dan op het eerste scherm, kies ‘Klaar met deze schijf’ en sluit hem opnieuw aan.</source>
        <translation>このディスクには書き込めません。読み取り専用で開かれています。Reelkeep が復元ディスクとして保護している場合は、最初の画面でこのディスクを選び、「このディスクの作業を終了」を選んでから接続し直してください。</translation>
    </message>
    <message>
        <source>Kies een map op een andere schijf.</source>
        <translation>別のディスク上のフォルダを選んでください。</translation>
    </message>
    <message>
        <source>Er is geen werkmap ingesteld, dus de uitvoermap kan niet worden gebruikt. Kies in Instellingen een werkmap.</source>
        <translation>作業フォルダが設定されていないため、出力フォルダを使用できません。設定で作業フォルダを選んでください。</translation>
    </message>
    <message>
        <source>Onvoldoende vrije ruimte op de doelschijf: %@ nodig, %@ vrij.</source>
        <translation>保存先ディスクの空き容量が不足しています：%@ 必要、空き %@。</translation>
    </message>
    <message>
        <source>Onvoldoende vrije ruimte op de schijf van de werkmap: %@ nodig, %@ vrij. Maak ruimte vrij of kies in Instellingen een andere werkmap.</source>
        <translation>作業フォルダのディスクの空き容量が不足しています：%@ 必要、空き %@。空き容量を増やすか、設定で別の作業フォルダを選んでください。</translation>
    </message>
    <message>
        <source>Onvoldoende vrije ruimte op de systeemschijf van deze computer: Reelkeep heeft daar tijdelijk %@ nodig en er is %@ vrij. Maak ruimte vrij of exporteer minder tegelijk.</source>
        <translation>このコンピュータのシステムディスクの空き容量が不足しています：Reelkeep は一時的に %@ を必要としますが、空きは %@ です。空き容量を増やすか、一度に書き出す量を減らしてください。</translation>
    </message>
    <message>
        <source>Fysieke extractiestatus kon niet worden vernieuwd: %@</source>
        <translation>物理抽出の状態を更新できませんでした: %@</translation>
    </message>
    <message>
        <source>De exacte frame-extractie is klaar en gehasht. De volgende stap maakt hiervan een valide BRAW-container en preview.</source>
        <translation>正確なフレーム抽出が完了し、ハッシュを計算しました。次のステップで有効な BRAW コンテナとプレビューを作成します。</translation>
    </message>
    <message>
        <source>Fysieke extractiestatus kon niet worden gelezen: %@</source>
        <translation>物理抽出の状態を読み取れませんでした: %@</translation>
    </message>
    <message>
        <source>Fysieke videogroep #%@ is gekozen en kan nu uitsluitend-lezen worden geëxtraheerd.</source>
        <translation>物理ビデオグループ #%@ を選択しました。読み取り専用で抽出できます。</translation>
    </message>
    <message>
        <source>Kies eerst één gevonden videogroep.</source>
        <translation>まず見つかったビデオグループを1つ選択してください。</translation>
    </message>
    <message>
        <source>Groep #%@ wordt nu opnieuw gevalideerd en exact uitgelezen. Dit bewijsbestand is nog geen afspeelbare BRAW.</source>
        <translation>グループ #%@ を再検証し、正確に読み出しています。この証拠ファイルはまだ再生可能な BRAW ではありません。</translation>
    </message>
    <message>
        <source>De fysieke extractie kon niet starten: %@</source>
        <translation>物理抽出を開始できませんでした: %@</translation>
    </message>
    <message>
        <source>Fysieke scanstatus kon niet worden vernieuwd: %@</source>
        <translation>物理スキャンの状態を更新できませんでした: %@</translation>
    </message>
    <message>
        <source>Kies eerst de fysieke schijf die je wilt scannen.</source>
        <translation>まずスキャンする物理ディスクを選択してください。</translation>
    </message>
    <message>
        <source>De automatische veiligheidscontrole van de schijf is niet geslaagd.</source>
        <translation>ディスクの自動安全チェックに合格しませんでした。</translation>
    </message>
    <message>
        <source>Controleer de geselecteerde fysieke schijf vlak vóór de scan.</source>
        <translation>スキャンの直前に、選択した物理ディスクを確認してください。</translation>
    </message>
    <message>
        <source>De fysieke read-only scan is gestart. De schijf blijft ontkoppeld; checkpoint en rapport staan in beveiligde systeemopslag.</source>
        <translation>物理的な読み取り専用スキャンを開始しました。ディスクはアンマウントされたままです。チェックポイントとレポートは保護されたシステム領域に保存されます。</translation>
    </message>
    <message>
        <source>De fysieke scan kon niet starten: %@</source>
        <translation>物理スキャンを開始できませんでした: %@</translation>
    </message>
    <message>
        <source>Fysieke scanstatus kon niet worden gelezen: %@</source>
        <translation>物理スキャンの状態を読み取れませんでした: %@</translation>
    </message>
    <message>
        <source>Annuleren is mislukt: %@</source>
        <translation>キャンセルに失敗しました: %@</translation>
    </message>
    <message>
        <source>Hervatten is mislukt: %@</source>
        <translation>再開に失敗しました: %@</translation>
    </message>
    <message>
        <source>De scan is hervat vanaf het brongebonden checkpoint.</source>
        <translation>ソースに紐づいたチェックポイントからスキャンを再開しました。</translation>
    </message>
    <message>
        <source>Jobs konden niet worden geladen: %@</source>
        <translation>ジョブを読み込めませんでした: %@</translation>
    </message>
    <message>
        <source>Kies eerst een bronbestand.</source>
        <translation>まずソースファイルを選択してください。</translation>
    </message>
    <message>
        <source>De werkmap is nog niet beschikbaar.</source>
        <translation>作業フォルダはまだ利用できません。</translation>
    </message>
    <message>
        <source>Kies eerst de bron voordat je een werkmap kiest.</source>
        <translation>作業フォルダを選ぶ前にソースを選択してください。</translation>
    </message>
    <message>
        <source>Job %@ is veilig aangemaakt.</source>
        <translation>ジョブ %@ を安全に作成しました。</translation>
    </message>
    <message>
        <source>Bestandsmachtiging kon niet worden bewaard: %@</source>
        <translation>ファイルの許可を保存できませんでした: %@</translation>
    </message>
    <message>
        <source>Kies beschadigd BRAW-bestand</source>
        <translation>破損した BRAW ファイルを選択</translation>
    </message>
    <message>
        <source>Kies forensische image</source>
        <translation>フォレンジックイメージを選択</translation>
    </message>
    <message>
        <source>Kies optionele gezonde BRAW-referentie</source>
        <translation>任意の正常な BRAW リファレンスを選択</translation>
    </message>
    <message>
        <source>Audio van de gezonde referentie kon niet veilig worden geprofileerd: %@</source>
        <translation>正常なリファレンスの音声を安全にプロファイルできませんでした: %@</translation>
    </message>
    <message>
        <source>Kies bestaande Reelkeep-werkmap</source>
        <translation>既存の Reelkeep 作業フォルダを選択</translation>
    </message>
    <message>
        <source>Werkmapmachtiging kon niet worden bewaard: %@</source>
        <translation>作業フォルダの許可を保存できませんでした: %@</translation>
    </message>
    <message>
        <source>Groep %@ is als exact framepakket geëxtraheerd.</source>
        <translation>グループ %@ を正確なフレームパックとして抽出しました。</translation>
    </message>
    <message>
        <source>Video-only BRAW voor groep %@ is opgebouwd en structureel gevalideerd.</source>
        <translation>グループ %@ の映像のみの BRAW を作成し、構造を検証しました。</translation>
    </message>
    <message>
        <source>De officiële Blackmagic RAW SDK decodeerde alle gekozen controleframes.</source>
        <translation>公式 Blackmagic RAW SDK が選択したすべての確認フレームをデコードしました。</translation>
    </message>
    <message>
        <source>SDK-validatie is afgerond, maar minimaal één controleframe faalde.</source>
        <translation>SDK 検証は完了しましたが、少なくとも 1 つの確認フレームが失敗しました。</translation>
    </message>
    <message>
        <source>Watermerkpreview met %@ verspreide beelden is klaar.</source>
        <translation>%@ 枚の均等に配置された画像の透かし入りプレビューが準備できました。</translation>
    </message>
    <message>
        <source>Diagnoserapport kon niet veilig worden geladen: %@</source>
        <translation>診断レポートを安全に読み込めませんでした: %@</translation>
    </message>
    <message>
        <source>De nieuwe BRAW is gevalideerd en de watermerkpreview staat klaar.</source>
        <translation>新しい BRAW は検証済みで、透かし入りプレビューの準備ができています。</translation>
    </message>
    <message>
        <source>De nieuwe BRAW is structureel én met de officiële SDK gevalideerd.</source>
        <translation>新しい BRAW は構造と公式 SDK の両方で検証されました。</translation>
    </message>
    <message>
        <source>Minimaal één SDK-controleframe kon niet betrouwbaar worden verwerkt.</source>
        <translation>少なくとも 1 つの SDK 確認フレームを確実に処理できませんでした。</translation>
    </message>
    <message>
        <source>De nieuwe BRAW wacht op de officiële SDK-eindcontrole.</source>
        <translation>新しい BRAW は公式 SDK による最終確認を待っています。</translation>
    </message>
    <message>
        <source>Gevalideerde frames zijn verzameld; containeropbouw volgt.</source>
        <translation>検証済みフレームを収集しました。次にコンテナを作成します。</translation>
    </message>
    <message>
        <source>Kies een gevonden videogroep en start het herstel.</source>
        <translation>見つかったビデオグループを選んで復元を開始してください。</translation>
    </message>
    <message>
        <source>De scan is niet voltooid.</source>
        <translation>スキャンは完了しませんでした。</translation>
    </message>
    <message>
        <source>Herstel voltooid: de nieuwe BRAW en watermerkpreview staan klaar.</source>
        <translation>復元が完了しました: 新しい BRAW と透かし入りプレビューの準備ができています。</translation>
    </message>
    <message>
        <source>Fysiek herstel stopte veilig: %@</source>
        <translation>物理復元を安全に停止しました: %@</translation>
    </message>
    <message>
        <source>De herstelmap is geen bestaande lokale map.</source>
        <translation>復元フォルダーは既存のローカルフォルダーではありません。</translation>
    </message>
    <message>
        <source>Groep #%@ is als video-only BRAW opgebouwd, door de officiële SDK gevalideerd en als watermerkpreview klaargezet.</source>
        <translation>グループ #%@ を映像のみの BRAW として再構築し、公式 SDK で検証し、透かし入りプレビューとして用意しました。</translation>
    </message>
    <message>
        <source>Onderbroken bij afsluiten. Je kunt het voorbeeld opnieuw proberen; de scan is behouden.</source>
        <translation>終了時に中断されました。プレビューを再試行できます。スキャンは保持されています。</translation>
    </message>
    <message>
        <source>Vorige herstelpoging onderbroken. De scan en eerdere gecontroleerde uitvoer zijn behouden.</source>
        <translation>前回の復元は中断されました。スキャンと検証済みの出力は保持されています。</translation>
    </message>
    <message>
        <source>Vorige selectie hersteld. Controleer de bestemming en ga verder.</source>
        <translation>前回の選択を復元しました。保存先を確認して続けてください。</translation>
    </message>
    <message>
        <source>De sessie blijft in het geheugen. Sluit de oorspronkelijke bron aan en kies een werkmap op een andere schijf om de voortgang te bewaren. %@</source>
        <translation>セッションはメモリに保持されています。進行状況を保存するには、元のソースを接続し、別のディスク上の作業フォルダを選んでください。%@</translation>
    </message>
    <message>
        <source>De sessie is groter dan 4 MiB.</source>
        <translation>セッションが 4 MiB を超えています。</translation>
    </message>
    <message>
        <source>Niet alle vondsten konden worden geladen: %@</source>
        <translation>すべての検出結果を読み込めませんでした: %@</translation>
    </message>
    <message>
        <source>Er loopt nog een scan, voorbereiding of export. Wacht tot die klaar is of stop die eerst.</source>
        <translation>スキャン、準備、または書き出しがまだ実行中です。終わるまで待つか、先に停止してください。</translation>
    </message>
    <message>
        <source>De systeemhelper kon zijn gegevens niet verwijderen. Kies eerst ‘Systeemhelper bijwerken’ en probeer het opnieuw.</source>
        <translation>システムヘルパーがデータを削除できませんでした。先に「システムヘルパーをアップデート」を選んでから、もう一度お試しください。</translation>
    </message>
    <message>
        <source>De systeemhelper kon dit niet verwijderen: %@. Verwijder het zo nodig zelf, met beheerdersrechten.</source>
        <translation>システムヘルパーは次を削除できませんでした: %@。必要なら管理者権限でご自身で削除してください。</translation>
    </message>
    <message>
        <source>De systeemhelper kon zijn opgeslagen gegevens niet verwijderen. Verwijder ze zo nodig zelf, met beheerdersrechten.</source>
        <translation>システムヘルパーは保存したデータを削除できませんでした。必要なら管理者権限でご自身で削除してください。</translation>
    </message>
    <message>
        <source>De systeemhelper staat uit en kon zijn opgeslagen gegevens niet verwijderen: %@. Zet hem aan en probeer het opnieuw, of verwijder het zelf met beheerdersrechten.</source>
        <translation>システムヘルパーがオフのため、保存したデータを削除できませんでした: %@。オンにしてもう一度試すか、管理者権限でご自身で削除してください。</translation>
    </message>
    <message>
        <source>Niet alles in de gegevensmap kon worden verwijderd: %@.</source>
        <translation>データフォルダ内のすべてを削除することはできませんでした: %@。</translation>
    </message>
    <message>
        <source>Reelkeep kon niet naar de prullenmand. Verwijder %@ met beheerdersrechten of met het pakketbeheer van je systeem.</source>
        <translation>Reelkeep をゴミ箱に移動できませんでした。管理者権限またはシステムのパッケージマネージャーで %@ を削除してください。</translation>
    </message>
    <message>
        <source>Zoeken naar updates mislukte: de updateserver verwees naar een onveilig of ander adres.</source>
        <translation>アップデートの確認に失敗しました: アップデートサーバーが安全でない、または別のアドレスに転送しました。</translation>
    </message>
    <message>
        <source>Zoeken naar updates mislukte: het updatebericht is groter dan toegestaan.</source>
        <translation>アップデートの確認に失敗しました: アップデート通知が許容サイズを超えています。</translation>
    </message>
    <message>
        <source>Zoeken naar updates mislukte: de updateserver is niet bereikbaar.</source>
        <translation>アップデートの確認に失敗しました: アップデートサーバーに接続できません。</translation>
    </message>
    <message>
        <source>De download van de update mislukte: de server verwees naar een onveilig of ander adres.</source>
        <translation>アップデートのダウンロードに失敗しました: サーバーが安全でない、または別のアドレスに転送しました。</translation>
    </message>
    <message>
        <source>De download van de update mislukte: het bestand is niet zo groot als aangekondigd. Er is niets bewaard.</source>
        <translation>アップデートのダウンロードに失敗しました: ファイルのサイズが告知された値と一致しません。何も保存されていません。</translation>
    </message>
    <message>
        <source>De download van de update mislukte: de controlesom van het bestand klopt niet. Er is niets bewaard.</source>
        <translation>アップデートのダウンロードに失敗しました: ファイルのチェックサムが一致しません。何も保存されていません。</translation>
    </message>
    <message>
        <source>De download van de update mislukte: er kon niet in de downloadmap worden geschreven.</source>
        <translation>アップデートのダウンロードに失敗しました: ダウンロードフォルダに書き込めませんでした。</translation>
    </message>
    <message>
        <source>De download van de update mislukte: de server is niet bereikbaar. Er is niets bewaard.</source>
        <translation>アップデートのダウンロードに失敗しました: サーバーに接続できません。何も保存されていません。</translation>
    </message>
    <message>
        <source>Video %@: exacte beelden veilig uitlezen…</source>
        <translation>ビデオ %@：正確なフレームを安全に読み取り中…</translation>
    </message>
    <message>
        <source>Video %@: exacte beelden veilig uitlezen… %@</source>
        <translation>ビデオ %@：正確なフレームを安全に読み取り中… %@</translation>
    </message>
    <message>
        <source>Eerder beschikbaar voorbeeld staat niet meer in de cache. Maak het opnieuw met de bewaarde scan.</source>
        <translation>以前に作成したプレビューはキャッシュにありません。保存されたスキャンから作り直してください。</translation>
    </message>
    <message>
        <source>De controle van de beelden is gestopt.</source>
        <translation>フレームの確認を停止しました。</translation>
    </message>
    <message>
        <source>Video %@: alle beelden controleren (%@ van %@)…</source>
        <translation>ビデオ %@: すべてのフレームを確認中（%@ / %@）…</translation>
    </message>
    <message>
        <source>Het bestand kon niet worden bewaard omdat de bestandsnaam ongeldig is.</source>
        <translation>ファイル名が無効なため、ファイルを保存できませんでした。</translation>
    </message>
    <message>
        <source>Het bestand kon niet worden bewaard.</source>
        <translation>ファイルを保存できませんでした。</translation>
    </message>
    <message>
        <source>Voorbeeld kon niet worden gelezen.</source>
        <translation>プレビューを読み込めませんでした。</translation>
    </message>
    <message>
        <source>STEEKPROEVEN · GEEN DOORLOPENDE VIDEO</source>
        <translation>サンプル · 連続した動画ではありません</translation>
    </message>
    <message>
        <source>Je keuze kon niet worden bewaard. Controleer de vrije ruimte op deze computer.</source>
        <translation>選択内容を保存できませんでした。このコンピュータの空き容量を確認してください。</translation>
    </message>
    <message>
        <source>Je eerdere keuze kon niet worden gelezen. Kies de delen die je wilt bewaren opnieuw.</source>
        <translation>以前の選択内容を読み込めませんでした。残したいパートをもう一度選んでください。</translation>
    </message>
    <message>
        <source>Dit deel is voorbereid door een eerdere versie van Reelkeep en kan niet worden geëxporteerd. Bereid je beelden opnieuw voor om het te kiezen.</source>
        <translation>このパートは以前のバージョンの Reelkeep で準備されたため書き出せません。選ぶには映像をもう一度準備してください。</translation>
    </message>
    <message>
        <source>Dit deel wordt bijgewerkt door de voorbereiding. Kies het zo meteen opnieuw.</source>
        <translation>このパートは準備処理で更新中です。少ししてからもう一度選んでください。</translation>
    </message>
    <message>
        <source>Je scan is bewaard. Bereid scènes voor vanuit de beeldposities die erin staan.</source>
        <translation>スキャンを保存しました。そこに含まれるフレーム位置からシーンを準備してください。</translation>
    </message>
    <message>
        <source>Het voorbereiden is onderbroken. Ga verder om de bewaarde beelden opnieuw te gebruiken.</source>
        <translation>準備が中断されました。続行すると保存済みのフレームを再利用します。</translation>
    </message>
    <message>
        <source>De voortgang kon niet worden bewaard: %@</source>
        <translation>進行状況を保存できませんでした: %@</translation>
    </message>
    <message>
        <source>Voorbereiden gepauzeerd. Je bewaarde beelden worden opnieuw gebruikt als je verdergaat.</source>
        <translation>準備を一時停止しました。続行すると保存済みのフレームを再利用します。</translation>
    </message>
    <message>
        <source>Gepauzeerd: je schijf is niet beschikbaar. Ze is losgekoppeld, of de computer is in slaap gegaan. Het voorbereiden gaat vanzelf verder als de schijf terug is.</source>
        <translation>一時停止中: ディスクを利用できません。接続が外れたか、コンピュータがスリープしました。ディスクが戻ると準備は自動的に再開します。</translation>
    </message>
    <message>
        <source>Je keuze kon niet worden bewaard: %@</source>
        <translation>選択を保存できませんでした: %@</translation>
    </message>
    <message>
        <source>Beelden ophalen mislukt: %@</source>
        <translation>画像を取得できませんでした：%@</translation>
    </message>
    <message>
        <source>De beelden konden niet van de schijf worden gelezen.</source>
        <translation>ディスクから画像を読み取れませんでした。</translation>
    </message>
    <message>
        <source>Toon beelden</source>
        <translation>画像を表示</translation>
    </message>
    <message>
        <source>Beelden ophalen…</source>
        <translation>画像を取得中…</translation>
    </message>
    <message>
        <source>Veilig lokaal herstel</source>
        <translation>安全なローカル復元</translation>
    </message>
    <message>
        <source>Je bron blijft ongewijzigd</source>
        <translation>ソースは変更されません</translation>
    </message>
    <message>
        <source>Beveiligd</source>
        <translation>保護済み</translation>
    </message>
    <message>
        <source>Audio van gezonde referentie controleren…</source>
        <translation>正常な参照の音声を確認しています…</translation>
    </message>
    <message>
        <source>Audio-profiel bevestigd: %@ kanalen · %@-bit PCM · %@ Hz</source>
        <translation>音声プロファイルを確認しました: %@ チャンネル · %@ ビット PCM · %@ Hz</translation>
    </message>
    <message>
        <source>Dit bevestigt alleen de referentieparameters. Audio op de beschadigde schijf moet nog apart op eigendom, continuïteit en synchronisatie worden bewezen.</source>
        <translation>これは参照のパラメーターのみを確認するものです。損傷したディスク上の音声は、所属・連続性・同期について別途証明する必要があります。</translation>
    </message>
    <message>
        <source>Referentie-audio is niet geschikt voor de huidige PCM24-analyse.</source>
        <translation>参照音声は現在の PCM24 解析には適していません。</translation>
    </message>
    <message>
        <source>Ontkoppeld</source>
        <translation>マウント解除済み</translation>
    </message>
    <message>
        <source>Nog gekoppeld</source>
        <translation>まだマウント中</translation>
    </message>
    <message>
        <source>Geselecteerd</source>
        <translation>選択済み</translation>
    </message>
    <message>
        <source>Selecteer deze schijf als bron voor een read-only scan.</source>
        <translation>このディスクを読み取り専用スキャンのソースとして選択します。</translation>
    </message>
    <message>
        <source>vereist</source>
        <translation>必須</translation>
    </message>
    <message>
        <source>Niet geselecteerd</source>
        <translation>未選択</translation>
    </message>
    <message>
        <source>Kies…</source>
        <translation>選択…</translation>
    </message>
    <message>
        <source>Geen werkmap beschikbaar</source>
        <translation>作業フォルダがありません</translation>
    </message>
    <message>
        <source>Niet geladen</source>
        <translation>未読み込み</translation>
    </message>
    <message>
        <source>Niet geregistreerd</source>
        <translation>未登録</translation>
    </message>
    <message>
        <source>Ingeschakeld</source>
        <translation>有効</translation>
    </message>
    <message>
        <source>Goedkeuring vereist</source>
        <translation>承認が必要です</translation>
    </message>
    <message>
        <source>Registratie nodig</source>
        <translation>登録が必要です</translation>
    </message>
    <message>
        <source>Hulp nodig? Schrijf naar %@</source>
        <translation>お困りですか？ %@ までご連絡ください</translation>
    </message>
    <message>
        <source>Instellingen</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Over Reelkeep</source>
        <translation>Reelkeep について</translation>
    </message>
    <message>
        <source>Reelkeep Help</source>
        <translation>Reelkeep ヘルプ</translation>
    </message>
    <message>
        <source>De resultaten van de scan worden nog geladen. Ga verder met voorbereiden als dat klaar is.</source>
        <translation>スキャン結果をまだ読み込んでいます。完了したら準備を続けてください。</translation>
    </message>
    <message>
        <source>Niet alle groepen van de scan konden worden geladen. Ga verder met voorbereiden om het opnieuw te proberen; een nieuwe scan is niet nodig.</source>
        <translation>スキャンのグループをすべて読み込めませんでした。準備を続けると再試行します。新しいスキャンは不要です。</translation>
    </message>
    <message>
        <source>Het voorbereiden staat op pauze. Je bewaarde beelden worden weer gebruikt als je verdergaat.</source>
        <translation>準備は一時停止中です。続行すると保存済みのフレームを再び使用します。</translation>
    </message>
    <message>
        <source>Je gekozen opnamen zijn voorbereid. Kies meer opnamen, of bereid alle beelden voor.</source>
        <translation>選んだ録画の準備ができました。さらに録画を選ぶか、すべての映像を準備してください。</translation>
    </message>
    <message>
        <source>Er zijn geen afspeelbare delen voorbereid. Je scan is bewaard; bekijk de details hieronder.</source>
        <translation>再生できる部分は準備されませんでした。スキャンは保存されています。下の詳細を確認してください。</translation>
    </message>
    <message>
        <source>Je delen zijn klaar. Kies de momenten die je wilt bewaren.</source>
        <translation>部分の準備ができました。残したい場面を選んでください。</translation>
    </message>
    <message>
        <source>De delen zijn klaar om te bekijken. Sommige opnamen hebben aandacht nodig; zie de details hieronder.</source>
        <translation>部分を見る準備ができました。いくつかの録画は確認が必要です。下の詳細を確認してください。</translation>
    </message>
    <message>
        <source>Opname %@: %@</source>
        <translation>録画 %@：%@</translation>
    </message>
    <message>
        <source>Oude bestandsmachtigingen konden niet worden hersteld; fysieke-schijfdetectie gaat wel door.</source>
        <translation>以前のファイルアクセス許可を復元できませんでした。物理ディスクの検出は続行します。</translation>
    </message>
    <message>
        <source>Een eerder gekozen map is nu niet bereikbaar, bijvoorbeeld op een schijf die niet is aangesloten. Tot die er weer is gebruikt Reelkeep de standaardmappen.</source>
        <translation>以前に選択したフォルダに現在アクセスできません（接続されていないディスク上にあるなど）。再び利用できるまで、Reelkeep は標準のフォルダを使用します。</translation>
    </message>
    <message>
        <source>De standaardwerkmap kon niet worden voorbereid: %@</source>
        <translation>既定の作業フォルダを準備できませんでした: %@</translation>
    </message>
    <message>
        <source>De systeemhelper is bijgewerkt. Je bestaande scans blijven bewaard.</source>
        <translation>システムヘルパーを更新しました。既存のスキャンは保持されます。</translation>
    </message>
    <message>
        <source>Diagnostiek bewaren</source>
        <translation>診断情報を保存</translation>
    </message>
    <message>
        <source>Deze scan kon niet worden verwijderd: %@</source>
        <translation>このスキャンを削除できませんでした: %@</translation>
    </message>
    <message>
        <source>Deze scan kon niet worden verwijderd; er wordt nog aan gewerkt.</source>
        <translation>このスキャンを削除できませんでした。まだ処理中です。</translation>
    </message>
    <message>
        <source>Scan verwijderd; %@ vrijgemaakt. De schijf zelf is niet gewijzigd.</source>
        <translation>スキャンを削除しました。%@ を解放しました。ディスク自体は変更されていません。</translation>
    </message>
    <message>
        <source>Het voorbeeld kon niet starten. Controleer de bron en de voltooide scan en probeer opnieuw.</source>
        <translation>プレビューを開始できませんでした。ソースと完了したスキャンを確認して、もう一度お試しください。</translation>
    </message>
    <message>
        <source>De werkmap van Reelkeep is niet beschikbaar.</source>
        <translation>Reelkeep の作業フォルダを利用できません。</translation>
    </message>
    <message>
        <source>Voorbeeld mislukt: %@</source>
        <translation>プレビューに失敗しました：%@</translation>
    </message>
    <message>
        <source>Voorbeeld geannuleerd.</source>
        <translation>プレビューをキャンセルしました。</translation>
    </message>
    <message>
        <source>Video %@: voorbeeld opbouwen met profiel %@…</source>
        <translation>ビデオ %@：プロファイル %@ でプレビューを作成中…</translation>
    </message>
    <message>
        <source>De opgebouwde BRAW bevat niet exact de gevonden beelden.</source>
        <translation>再構築した BRAW に、見つかったフレームが正確に含まれていません。</translation>
    </message>
    <message>
        <source>Een deel van de voorbeeldbeelden is beschikbaar. Probeer opnieuw voor de ontbrekende beelden.</source>
        <translation>プレビュー画像の一部が利用できます。足りない画像はもう一度お試しください。</translation>
    </message>
    <message>
        <source>Stoppen is niet bevestigd. De achtergrondopdracht kan nog actief zijn.</source>
        <translation>停止が確認されませんでした。バックグラウンドの処理がまだ実行中の可能性があります。</translation>
    </message>
    <message>
        <source>Automatisch voorbeeld overgeslagen om opslag te begrenzen. Je kunt het later zelf starten.</source>
        <translation>ストレージを抑えるため、自動プレビューをスキップしました。後で自分で開始できます。</translation>
    </message>
    <message>
        <source>Achtergrondopdracht stoppen…</source>
        <translation>バックグラウンドタスクを停止しています…</translation>
    </message>
    <message>
        <source>Video %@: nieuwe BRAW opbouwen met profiel %@…</source>
        <translation>ビデオ %@: プロファイル %@ で新しい BRAW を作成しています…</translation>
    </message>
    <message>
        <source>%@ van de %@ beelden konden niet volledig worden gedecodeerd. Het controlerapport is bewaard in %@.</source>
        <translation>%@ / %@ フレームを完全にデコードできませんでした。確認レポートは %@ に保存されています。</translation>
    </message>
    <message>
        <source>Herstel mislukt: %@</source>
        <translation>復元に失敗しました: %@</translation>
    </message>
    <message>
        <source>Video %@: opslaan in %@…</source>
        <translation>ビデオ %@: %@ に保存しています…</translation>
    </message>
    <message>
        <source>Alle %@ beelden gedecodeerd. Zonder audio; timing en kleur komen uit referentieprofiel %@. Beeldinhoud en opnamevolgorde zijn niet bevestigd.</source>
        <translation>%@ フレームすべてをデコードしました。音声なし。タイミングと色は参照プロファイル %@ に基づきます。映像の内容と記録順は確認されていません。</translation>
    </message>
    <message>
        <source>Kies eerst minimaal één video of bestand om te herstellen.</source>
        <translation>まず、復元するビデオまたはファイルを 1 つ以上選択してください。</translation>
    </message>
    <message>
        <source>Blackmagic RAW is niet herbouwd: %@</source>
        <translation>Blackmagic RAW は再構築されませんでした: %@</translation>
    </message>
    <message>
        <source>Je Blackmagic RAW-opnamen worden herbouwd…</source>
        <translation>Blackmagic RAW の録画を再構築しています…</translation>
    </message>
    <message>
        <source>Controleer je herstelresultaten.</source>
        <translation>復元結果を確認してください。</translation>
    </message>
    <message>
        <source>Er is niets teruggehaald.</source>
        <translation>何も取り戻せませんでした。</translation>
    </message>
    <message>
        <source>%@ onderdeel is terug.</source>
        <translation>%@ 件を取り戻しました。</translation>
    </message>
    <message>
        <source>%@ onderdelen zijn terug.</source>
        <translation>%@ 件を取り戻しました。</translation>
    </message>
    <message>
        <source>%@ bestand hersteld en opgeslagen in %@.</source>
        <translation>%@ 個のファイルを復元し、%@ に保存しました。</translation>
    </message>
    <message>
        <source>%@ bestanden hersteld en opgeslagen in %@.</source>
        <translation>%@ 個のファイルを復元し、%@ に保存しました。</translation>
    </message>
    <message>
        <source>%@ video hersteld en opgeslagen in %@.</source>
        <translation>%@ 本のビデオを復元し、%@ に保存しました。</translation>
    </message>
    <message>
        <source>%@ video's hersteld en opgeslagen in %@.</source>
        <translation>%@ 本のビデオを復元し、%@ に保存しました。</translation>
    </message>
    <message>
        <source>Herstel gestopt voordat iets werd opgeslagen.</source>
        <translation>何も保存される前に復元を停止しました。</translation>
    </message>
    <message>
        <source>Video&apos;s</source>
        <translation>ビデオ</translation>
    </message>
    <message>
        <source>Foto&apos;s</source>
        <translation>写真</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>オーディオ</translation>
    </message>
    <message>
        <source>Documenten</source>
        <translation>書類</translation>
    </message>
    <message>
        <source>Overig</source>
        <translation>その他</translation>
    </message>
    <message>
        <source>Nog %@. Met “Alles” kies je deze ook.</source>
        <translation>あと %@ 件。「すべて」でこれらも選ばれます。</translation>
    </message>
    <message>
        <source>Toon meer</source>
        <translation>さらに表示</translation>
    </message>
    <message>
        <source>Herbouwd</source>
        <translation>再構築済み</translation>
    </message>
    <message>
        <source>%@ komt terug</source>
        <translation>%@ が戻ります</translation>
    </message>
    <message>
        <source>%@ beeld komt terug</source>
        <translation>%@ フレームが戻ります</translation>
    </message>
    <message>
        <source>%@ beelden komen terug</source>
        <translation>%@ フレームが戻ります</translation>
    </message>
    <message>
        <source>Video %@</source>
        <translation>ビデオ %@</translation>
    </message>
    <message>
        <source>Foto %@</source>
        <translation>写真 %@</translation>
    </message>
    <message>
        <source>Geluid %@</source>
        <translation>音声 %@</translation>
    </message>
    <message>
        <source>Document %@</source>
        <translation>書類 %@</translation>
    </message>
    <message>
        <source>zonder naam gevonden</source>
        <translation>名前なしで見つかりました</translation>
    </message>
    <message>
        <source>Stopping disk activity…</source>
        <translation>ディスクの動作を停止しています…</translation>
    </message>
    <message>
        <source>Keeping the disk protected while it ejects…</source>
        <translation>取り出し中もディスクを保護しています…</translation>
    </message>
    <message>
        <source>Waiting for disk reads to stop…</source>
        <translation>ディスクの読み取りが止まるのを待っています…</translation>
    </message>
    <message>
        <source>Ejecting disk…</source>
        <translation>ディスクを取り出しています…</translation>
    </message>
    <message>
        <source>Reelkeep kon het uitwerpen niet voorbereiden. De schijf blijft alleen-lezen beschermd; probeer opnieuw.</source>
        <translation>Reelkeep は取り出しを準備できませんでした。ディスクは読み取り専用で保護されたままです。もう一度お試しください。</translation>
    </message>
    <message>
        <source>De schijf is nog in gebruik. Wacht tot de opdrachten zijn gestopt en probeer uitwerpen opnieuw.</source>
        <translation>ディスクはまだ使用中です。処理が停止するまで待ってから、もう一度取り出してください。</translation>
    </message>
    <message>
        <source>%@ is veilig uitgeworpen. Je kunt de kabel losmaken; je scan en bewaarde voorbeelden blijven behouden. De schijf blijft beschermd en opent de volgende keer weer alleen-lezen.</source>
        <translation>%@ を安全に取り出しました。ケーブルを外してもかまいません。スキャンと保存したプレビューは保持されます。ディスクは保護されたままで、次回も読み取り専用で開きます。</translation>
    </message>
    <message>
        <source>%@ is veilig uitgeworpen. Je kunt de kabel losmaken; je scan en bewaarde voorbeelden blijven behouden.</source>
        <translation>%@ を安全に取り出しました。ケーブルを外してもかまいません。スキャンと保存したプレビューは保持されます。</translation>
    </message>
    <message>
        <source>Gereed</source>
        <translation>完了</translation>
    </message>
    <message>
        <source>Bezig met zoeken…</source>
        <translation>検索中…</translation>
    </message>
    <message>
        <source>Voorbereiden…</source>
        <translation>準備しています…</translation>
    </message>
    <message>
        <source>Klaar voor read-only scan</source>
        <translation>読み取り専用スキャンの準備完了</translation>
    </message>
    <message>
        <source>Klaar (wordt bij de scan veilig ontkoppeld)</source>
        <translation>準備完了 (スキャン時に安全にアンマウントされます)</translation>
    </message>
    <message>
        <source>Controle vereist</source>
        <translation>確認が必要です</translation>
    </message>
    <message>
        <source>De namen op deze schijf</source>
        <translation>このディスク上の名前</translation>
    </message>
    <message>
        <source>konden niet worden gelezen</source>
        <translation>読み取れませんでした</translation>
    </message>
    <message>
        <source>worden gelezen, ongeveer een minuut</source>
        <translation>読み取り中、約1分</translation>
    </message>
    <message>
        <source>gelezen</source>
        <translation>読み取り済み</translation>
    </message>
    <message>
        <source>nog niet gelezen</source>
        <translation>まだ読み取っていません</translation>
    </message>
    <message>
        <source>De hele schijf, voor wat zijn naam kwijt is</source>
        <translation>ディスク全体（名前を失ったもの）</translation>
    </message>
    <message>
        <source>%@ van %@</source>
        <translation>%@ / %@</translation>
    </message>
    <message>
        <source>beoordelen wat er gevonden is</source>
        <translation>見つかったものを評価中</translation>
    </message>
    <message>
        <source>nog ongeveer %@</source>
        <translation>残り約%@</translation>
    </message>
    <message>
        <source>gestopt bij %@</source>
        <translation>%@で停止</translation>
    </message>
    <message>
        <source>gestopt</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Bestanden die hun naam kwijt zijn</source>
        <translation>名前を失ったファイル</translation>
    </message>
    <message>
        <source>er kon niet naar worden gezocht</source>
        <translation>検索できませんでした</translation>
    </message>
    <message>
        <source>%@ gevonden</source>
        <translation>%@件見つかりました</translation>
    </message>
    <message>
        <source>begint</source>
        <translation>開始中</translation>
    </message>
    <message>
        <source>niets gevonden</source>
        <translation>見つかりませんでした</translation>
    </message>
    <message>
        <source>nog niet gezocht</source>
        <translation>まだ検索していません</translation>
    </message>
    <message>
        <source>nadat de hele schijf is gelezen</source>
        <translation>ディスク全体を読み取った後</translation>
    </message>
    <message>
        <source>Blackmagic RAW-opnamen</source>
        <translation>Blackmagic RAW収録</translation>
    </message>
    <message>
        <source>%@ kon niet worden klaargemaakt</source>
        <translation>%@件を準備できませんでした</translation>
    </message>
    <message>
        <source>%@ konden niet worden klaargemaakt</source>
        <translation>%@件を準備できませんでした</translation>
    </message>
    <message>
        <source>%@ van %@ klaar</source>
        <translation>%@ / %@ 件完了</translation>
    </message>
    <message>
        <source>wacht op je schijf</source>
        <translation>ディスクを待っています</translation>
    </message>
    <message>
        <source>een eerste blik op elke opname</source>
        <translation>各収録を最初に確認中</translation>
    </message>
    <message>
        <source>een eerste blik op %@ opname</source>
        <translation>%@件の収録を最初に確認中</translation>
    </message>
    <message>
        <source>een eerste blik op %@ opnamen</source>
        <translation>%@件の収録を最初に確認中</translation>
    </message>
    <message>
        <source>deze: %@ van %@ beeld</source>
        <translation>この収録：%@ / %@ フレーム</translation>
    </message>
    <message>
        <source>deze: %@ van %@ beelden</source>
        <translation>この収録：%@ / %@ フレーム</translation>
    </message>
    <message>
        <source>wacht om te worden klaargemaakt</source>
        <translation>準備待ち</translation>
    </message>
    <message>
        <source>Blackmagic RAW · %@ · bewaard zoals je het eerder koos</source>
        <translation>Blackmagic RAW · %@ · 以前の選択どおりに保存</translation>
    </message>
    <message>
        <source>Blackmagic RAW · %@ · zonder naam gevonden</source>
        <translation>Blackmagic RAW · %@ · 名前なしで見つかりました</translation>
    </message>
    <message>
        <source>Opname %@</source>
        <translation>収録 %@</translation>
    </message>
    <message>
        <source>ongeveer %@</source>
        <translation>約 %@</translation>
    </message>
    <message>
        <source>Wordt klaargemaakt</source>
        <translation>準備中</translation>
    </message>
    <message>
        <source>Wordt klaargemaakt · %@%%</source>
        <translation>準備中 · %@%%</translation>
    </message>
    <message>
        <source>Wacht op zijn beurt</source>
        <translation>順番待ち</translation>
    </message>
    <message>
        <source>Scannerselectie</source>
        <translation>スキャナーの選択</translation>
    </message>
    <message>
        <source>Geschikt</source>
        <translation>対象</translation>
    </message>
    <message>
        <source>Alleen bewijs</source>
        <translation>証拠のみ</translation>
    </message>
    <message>
        <source>%@ bestand is precies zo gekopieerd als het op de schijf stond, en gecontroleerd tegen wat er is gelezen.</source>
        <translation>%@ 個のファイルをディスク上のとおりにコピーし、読み取った内容と照合しました。</translation>
    </message>
    <message>
        <source>%@ bestanden zijn precies zo gekopieerd als ze op de schijf stonden, en gecontroleerd tegen wat er is gelezen.</source>
        <translation>%@ 個のファイルをディスク上のとおりにコピーし、読み取った内容と照合しました。</translation>
    </message>
    <message>
        <source>%@ van %@ bestand is precies zo gekopieerd als het op de schijf stond.</source>
        <translation>%@ / %@ 個のファイルをディスク上のとおりにコピーしました。</translation>
    </message>
    <message>
        <source>%@ van %@ bestanden zijn precies zo gekopieerd als ze op de schijf stonden.</source>
        <translation>%@ / %@ 個のファイルをディスク上のとおりにコピーしました。</translation>
    </message>
    <message>
        <source>BRAW-bestand</source>
        <translation>BRAW ファイル</translation>
    </message>
    <message>
        <source>Schijfimage</source>
        <translation>ディスクイメージ</translation>
    </message>
    <message>
        <source>Fysieke schijf</source>
        <translation>物理ディスク</translation>
    </message>
    <message>
        <source>Beschadigd BRAW-bestand</source>
        <translation>破損した BRAW ファイル</translation>
    </message>
    <message>
        <source>Forensische schijfimage</source>
        <translation>フォレンジック用ディスクイメージ</translation>
    </message>
    <message>
        <source>De systeemhelper kan de gekozen schijf ontkoppelen en een hervatbare read-only sectorscan uitvoeren. Rapport en checkpoint blijven in afgeschermde systeemopslag.</source>
        <translation>システムヘルパーは選択したディスクをアンマウントし、再開可能な読み取り専用のセクタースキャンを実行できます。レポートとチェックポイントは保護されたシステム領域に保存されます。</translation>
    </message>
    <message>
        <source>Een forensische image werkt volledig binnen de veilige app-sandbox.</source>
        <translation>フォレンジックイメージは、システムヘルパーを使わずに Reelkeep 自身が読み取ります。</translation>
    </message>
    <message>
        <source>Video %@: intacte video %@ controleren…</source>
        <translation>ビデオ %@: 完全なビデオ %@ を確認中…</translation>
    </message>
    <message>
        <source>Kies een map op een gezonde schijf met een intacte video van dezelfde camera en instellingen.</source>
        <translation>同じカメラと同じ設定で撮影した完全なビデオがある、正常なディスク上のフォルダを選択してください。</translation>
    </message>
    <message>
        <source>Reelkeep gebruikt de opnamen in %@ bij het herbouwen. Haal je opnamen opnieuw terug.</source>
        <translation>Reelkeep は再構築に %@ 内の録画を使用します。録画をもう一度復元してください。</translation>
    </message>
    <message>
        <source>In deze map staat geen hele opname die Reelkeep kan gebruiken. Kies een map met een opname van dezelfde camera, gemaakt met dezelfde instellingen.</source>
        <translation>このフォルダには Reelkeep が使用できる完全な録画がありません。同じカメラで同じ設定で撮影した録画があるフォルダを選択してください。</translation>
    </message>
    <message>
        <source>Intacte video&apos;s van dezelfde camera zoeken…</source>
        <translation>同じカメラの完全なビデオを検索中…</translation>
    </message>
    <message>
        <source>Video %@: officiële SDK-controle van beeld %@…</source>
        <translation>ビデオ %@: フレーム %@ の公式 SDK チェック中…</translation>
    </message>
    <message>
        <source>Beeld %@ kon niet worden gedecodeerd.</source>
        <translation>フレーム %@ をデコードできませんでした。</translation>
    </message>
    <message>
        <source>Er kon geen venster worden geopend om een map of bestand te kiezen.</source>
        <translation>フォルダーまたはファイルを選ぶウィンドウを開けませんでした。</translation>
    </message>
    <message>
        <source>Reelkeep kon zichzelf niet naar %@ kopiëren. Laat een beheerder het daar als root installeren en open het vanaf daar.</source>
        <translation>Reelkeep は自身を %@ にコピーできませんでした。管理者に root としてそこへインストールしてもらい、そこから開いてください。</translation>
    </message>
    <message>
        <source>De systeemhelper kon niet worden afgemeld (%@). Laat een beheerder hem afmelden: als root in een terminal dovrin-helper-registration unregister uitvoeren, uit de map Contents/Library/LaunchServices van Reelkeep.</source>
        <translation>システムヘルパーの登録を解除できませんでした（%@）。管理者に解除してもらってください：Reelkeep の Contents/Library/LaunchServices フォルダーにある dovrin-helper-registration unregister を、ターミナルで root として実行します。</translation>
    </message>
    <message>
        <source>Op deze computer ontbreekt pkexec, waarmee Reelkeep om het wachtwoord van een beheerder vraagt. Laat een beheerder daarom dit commando als root uitvoeren in een terminal en kies daarna ‘Controleer opnieuw’:</source>
        <translation>このコンピューターには、Reelkeep が管理者のパスワードを求めるのに使う pkexec がありません。管理者にこのコマンドをターミナルで root として実行してもらい、その後「再確認」を選んでください：</translation>
    </message>
    <message>
        <source>Een beheerder kan de systeemhelper ook zelf registreren: voer dit commando als root uit in een terminal en kies daarna ‘Controleer opnieuw’:</source>
        <translation>管理者が自分でシステムヘルパーを登録することもできます：このコマンドをターミナルで root として実行し、その後「再確認」を選んでください：</translation>
    </message>
    <message>
        <source>Commando voor de beheerder</source>
        <translation>管理者用のコマンド</translation>
    </message>
    <message>
        <source>Kopieer commando</source>
        <translation>コマンドをコピー</translation>
    </message>
    <message>
        <source>Sluit je schijf nog niet aan. Zonder systeemhelper koppelt Linux hem gewoon aan en kan het erop schrijven. Is hij al aangesloten, laat hem dan zitten en gebruik hem niet.</source>
        <translation>まだディスクを接続しないでください。システムヘルパーがないと、Linux はディスクを通常どおりマウントし、書き込むことがあります。すでに接続している場合は、そのままにして使わないでください。</translation>
    </message>
    <message>
        <source>Sluit je schijf pas nu aan. Schijven die je nu aansluit opent Reelkeep alleen-lezen, zodat Linux er niets op schrijft.</source>
        <translation>今ディスクを接続してください。今接続したディスクは Reelkeep が読み取り専用で開くため、Linux は何も書き込みません。</translation>
    </message>
    <message>
        <source>De standaardmap van Reelkeep op deze computer</source>
        <translation>このコンピュータ上の Reelkeep の標準フォルダ</translation>
    </message>
    <message>
        <source>Linux laat de systeemhelper de schijf nog niet rechtstreeks lezen: systemd schermt zijn dienst af van schijven. Laat een beheerder dat opheffen en probeer de scan opnieuw.</source>
        <translation>Linux はまだシステムヘルパーがディスクを直接読むことを許可していません：systemd がそのサービスをディスクから遮断しています。管理者にその制限を解除してもらい、スキャンをやり直してください。</translation>
    </message>
    <message>
        <source>Deze build van Reelkeep registreert de systeemhelper niet zelf: dat is bij het bouwen uitgezet. De systeemhelper is wel meegeleverd; een beheerder kan hem registreren met het commando dat Reelkeep toont.</source>
        <translation>この Reelkeep のビルドはシステムヘルパーを自分で登録しません：ビルド時に無効にされています。システムヘルパーは同梱されているので、管理者は Reelkeep が表示するコマンドで登録できます。</translation>
    </message>
    <message>
        <source>Engineering-build: niet geschikt voor distributie. De systeemhelper is geregistreerd via een ontwikkelaarsinstelling.</source>
        <translation>エンジニアリングビルド：配布には適していません。システムヘルパーは開発者用の設定で登録されています。</translation>
    </message>
    <message>
        <source>De systeemhelper is geregistreerd, maar systemd heeft hem nog niet aangezet. Kies ‘Zet systeemhelper aan’.</source>
        <translation>システムヘルパーは登録されましたが、systemd はまだオンにしていません。「システムヘルパーをオンにする」を選んでください。</translation>
    </message>
    <message>
        <source>De fysieke scan kan pas starten nadat de beperkte systeemhelper actief is en via zijn socket gecontroleerd is.</source>
        <translation>物理スキャンは、制限付きのシステムヘルパーが動作し、そのソケット経由で確認されてから開始できます。</translation>
    </message>
    <message>
        <source>De systeemhelper staat klaar, maar systemd heeft hem nog niet aangezet. Zet hem aan met het wachtwoord van een beheerder (pkexec) en druk daarna opnieuw op Scan.</source>
        <translation>システムヘルパーの準備はできていますが、systemd はまだオンにしていません。管理者のパスワード（pkexec）でオンにしてから、もう一度「スキャン」を押してください。</translation>
    </message>
    <message>
        <source>systemd heeft de bijgewerkte systeemhelper nog niet aangezet. Kies ‘Zet systeemhelper aan’. Je bestaande scans blijven bewaard.</source>
        <translation>systemd はまだ更新されたシステムヘルパーをオンにしていません。「システムヘルパーをオンにする」を選んでください。既存のスキャンは保持されます。</translation>
    </message>
    <message>
        <source>Kon niet worden klaargemaakt</source>
        <translation>準備できませんでした</translation>
    </message>
    <message>
        <source>Niets afspeelbaars gevonden</source>
        <translation>再生できる部分が見つかりません</translation>
    </message>
    <message>
        <source>Geen enkel beeld van deze opname kon worden gedecodeerd.</source>
        <translation>この録画のフレームを1つもデコードできませんでした。</translation>
    </message>
    <message>
        <source>De beelden van deze opname vormen geen deel dat afspeelt.</source>
        <translation>この録画のフレームは再生できる部分になりません。</translation>
    </message>
    <message>
        <source>Er is te weinig vrije ruimte in de beveiligde opslag van de systeemhelper op de systeemschijf van deze computer. Maak daar ruimte vrij en probeer opnieuw.</source>
        <translation>このコンピュータのシステムディスクにあるシステムヘルパーの保護されたストレージの空き容量が不足しています。そこの空き容量を増やしてから、もう一度お試しください。</translation>
    </message>
    <message>
        <source>Scène %@</source>
        <translation>シーン %@</translation>
    </message>
    <message>
        <source>Opname %@ · deel %@</source>
        <translation>録画 %@ · パート %@</translation>
    </message>
    <message>
        <source>Reelkeep kon de uitgelezen beelden niet controleren: het bestand dat de systeemhelper heeft klaargezet ontbreekt of is onleesbaar. De bron is niet gewijzigd.</source>
        <translation>Reelkeep は読み出したフレームを確認できませんでした。システムヘルパーが用意したファイルが見つからないか、読み取れません。ソースは変更されていません。</translation>
    </message>
    <message>
        <source>nog minder dan een minuut</source>
        <translation>残り1分未満</translation>
    </message>
    <message>
        <source>De bestandsbeheerder kon niet worden geopend.</source>
        <translation>ファイルマネージャーを開けませんでした。</translation>
    </message>
</context>
<context>
    <name>app::AppModel</name>
    <message>
        <source>Schijfdetectie is nog niet uitgevoerd.</source>
        <translation>ディスク検出はまだ実行されていません。</translation>
    </message>
</context>
<context>
    <name>app::AutomaticRestoreSteps</name>
    <message>
        <source>videoframes verzamelen</source>
        <translation>ビデオフレームの収集</translation>
    </message>
    <message>
        <source>BRAW-container opbouwen</source>
        <translation>BRAW コンテナの構築</translation>
    </message>
    <message>
        <source>officiële SDK-validatie</source>
        <translation>公式 SDK 検証</translation>
    </message>
    <message>
        <source>watermerkpreview maken</source>
        <translation>透かし入りプレビューの作成</translation>
    </message>
</context>
<context>
    <name>app::BlackmagicRuntime</name>
    <message>
        <source>%@ of %@</source>
        <translation>%@ または %@</translation>
    </message>
    <message>
        <source>Op deze schijf staan Blackmagic RAW-opnamen. Om die te tonen en te herbouwen heeft Reelkeep de gratis software ‘Blackmagic RAW %@’ van Blackmagic Design nodig (versie %@). De kopie die in DaVinci Resolve zit, telt niet mee. Installeer het van de supportpagina van Blackmagic Design en kies daarna Controleer opnieuw. Alle andere bestanden werken zonder.</source>
        <translation>このディスクには Blackmagic RAW の収録があります。それらを表示して再構築するには、Blackmagic Design の無料ソフトウェア ‘Blackmagic RAW %@’ が必要です（バージョン %@）。DaVinci Resolve に含まれるコピーは対象外です。Blackmagic Design のサポートページからインストールし、「再確認」を選んでください。その他のファイルはすべてなしで動作します。</translation>
    </message>
    <message>
        <source>Op deze schijf staan Blackmagic RAW-opnamen. Op deze Mac staat Blackmagic RAW %@; Reelkeep werkt met versie %@. Installeer een van die versies van de supportpagina van Blackmagic Design, waar elke versie onder haar eigen naam staat, en kies daarna Controleer opnieuw. Alle andere bestanden werken zonder.</source>
        <translation>このディスクには Blackmagic RAW の収録があります。このコンピュータには Blackmagic RAW %@ がインストールされています。Reelkeep はバージョン %@ で動作します。各バージョンが個別の名前で掲載されている Blackmagic Design のサポートページからいずれかをインストールし、「再確認」を選んでください。その他のファイルはすべてなしで動作します。</translation>
    </message>
    <message>
        <source>Op Linux zoekt Reelkeep het in de map %@. Die map en alles erin moeten van root zijn en voor niemand anders te wijzigen.</source>
        <translation>Linux では、Reelkeep はフォルダ %@ でこれを探します。このフォルダとその中身はすべて root が所有し、ほかの誰も変更できないようにしておく必要があります。</translation>
    </message>
</context>
<context>
    <name>app::BlackmagicRuntimeBanner</name>
    <message>
        <source>Blackmagic RAW installeren</source>
        <translation>Blackmagic RAW をインストール</translation>
    </message>
    <message>
        <source>Open de supportpagina van Blackmagic Design</source>
        <translation>Blackmagic Design のサポートページを開く</translation>
    </message>
    <message>
        <source>Controleer opnieuw</source>
        <translation>再確認</translation>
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
    <message>
        <source>Trage verbinding: deze schijf zit op %@, en daarover gaat hoogstens ongeveer %@ per seconde. Een zwakke of oude kabel, een hub of een trage poort doet dit: met een andere kabel of poort kan het vele malen sneller.</source>
        <translation>低速な接続：このディスクは%@で接続されており、転送速度は最大でも毎秒約%@です。弱いケーブルや古いケーブル、ハブ、低速なポートが原因です。別のケーブルやポートを使えば何倍も速くなることがあります。</translation>
    </message>
    <message>
        <source>Er is even bijna niets gelezen. Misschien werkt de schijf aan een beschadigde plek, of is de kabel of poort zwak. Duurt dit voort, stop dan, probeer een andere kabel of poort en ga verder.</source>
        <translation>少しの間、ほとんど何も読み取れませんでした。ディスクが損傷した箇所を処理しているか、ケーブルまたはポートが不安定な可能性があります。この状態が続く場合は停止し、別のケーブルまたはポートを試してから続けてください。</translation>
    </message>
    <message>
        <source>Er is al een tijd bijna niets gelezen. Misschien werkt de schijf aan een beschadigde plek, of is de kabel of poort zwak. Duurt dit voort, stop dan, probeer een andere kabel of poort en ga verder.</source>
        <translation>しばらくの間、ほとんど何も読み取れていません。ディスクが損傷した箇所を処理しているか、ケーブルまたはポートが不安定な可能性があります。この状態が続く場合は停止し、別のケーブルまたはポートを試してから続けてください。</translation>
    </message>
</context>
<context>
    <name>app::DovrinDesktopApp</name>
    <message>
        <source>Reelkeep</source>
        <translation>Reelkeep</translation>
    </message>
    <message>
        <source>Over Reelkeep</source>
        <translation>Reelkeep について</translation>
    </message>
    <message>
        <source>Zoek naar updates…</source>
        <translation>アップデートを確認…</translation>
    </message>
    <message>
        <source>Instellingen…</source>
        <translation>設定…</translation>
    </message>
    <message>
        <source>Reelkeep afsluiten</source>
        <translation>Reelkeep を終了</translation>
    </message>
    <message>
        <source>Archief</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>Nieuw venster</source>
        <translation>新規ウインドウ</translation>
    </message>
    <message>
        <source>Nieuwe diagnose</source>
        <translation>新規診断</translation>
    </message>
    <message>
        <source>Vernieuw jobs</source>
        <translation>ジョブを更新</translation>
    </message>
    <message>
        <source>Geavanceerde weergave</source>
        <translation>詳細表示</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <source>Reelkeep Help</source>
        <translation>Reelkeep ヘルプ</translation>
    </message>
    <message>
        <source>Meer menu’s</source>
        <translation>その他のメニュー</translation>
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
    <name>app::FullDiskAccessCard</name>
    <message>
        <source>Werkt het daarna nog niet?</source>
        <translation>それでもうまくいきませんか？</translation>
    </message>
    <message>
        <source>Herstart systeemhelper</source>
        <translation>システムヘルパーを再起動</translation>
    </message>
    <message>
        <source>Dit heb ik gedaan</source>
        <translation>完了しました</translation>
    </message>
    <message>
        <source>In de map die de eerste knop toont, zet een beheerder in de aanvulling op com.dovrin.privileged-helper.service PrivateDevices=no en DeviceAllow=block-* r, of haalt hij DevicePolicy=closed of strict weg, en voert hij daarna als root systemctl daemon-reload uit. De systeemhelper is DovrinPrivilegedHelper in Contents/Library/LaunchServices van Reelkeep; dovrin leest de schijf. Verplaats niets uit Reelkeep naar een andere map.</source>
        <translation>管理者は、最初のボタンが表示するフォルダーにある com.dovrin.privileged-helper.service の追加設定で PrivateDevices=no と DeviceAllow=block-* r を設定するか、DevicePolicy=closed または strict を削除し、その後 root として systemctl daemon-reload を実行します。システムヘルパーは Reelkeep の Contents/Library/LaunchServices にある DovrinPrivilegedHelper で、dovrin がディスクを読みます。Reelkeep の中のものを別のフォルダーへ移動しないでください。</translation>
    </message>
    <message>
        <source>Laatste stap: toegang tot schijven</source>
        <translation>最後のステップ：ディスクへのアクセス</translation>
    </message>
    <message>
        <source>Linux laat de systeemhelper je schijf nog niet rechtstreeks lezen: systemd schermt zijn dienst af van schijven. Laat een beheerder dat opheffen en zoek daarna opnieuw.</source>
        <translation>Linux はまだシステムヘルパーがディスクを直接読むことを許可していません：systemd がそのサービスをディスクから遮断しています。管理者にその制限を解除してもらい、もう一度検索してください。</translation>
    </message>
    <message>
        <source>Nog één stap: de systeemhelper leest je schijf als root, maar systemd kan zijn dienst van schijven afschermen. Reelkeep kijkt of de dienst schijven mag lezen. Dit scherm gaat vanzelf verder zodra het is gelukt.</source>
        <translation>あと 1 ステップです：システムヘルパーは root としてディスクを読みますが、systemd がそのサービスをディスクから遮断していることがあります。Reelkeep はサービスがディスクを読めるかどうかを確認します。うまくいけば、この画面は自動的に先へ進みます。</translation>
    </message>
    <message>
        <source>Reelkeep ziet de wijziging vanzelf; opnieuw openen is niet nodig. Daarna kun je zoeken.</source>
        <translation>Reelkeep は変更を自動的に検出するので、開き直す必要はありません。その後、検索できます。</translation>
    </message>
    <message>
        <source>Toegang tot schijven nodig</source>
        <translation>ディスクへのアクセスが必要です</translation>
    </message>
    <message>
        <source>Toon Reelkeep in bestandsbeheer</source>
        <translation>ファイルマネージャーで Reelkeep を表示</translation>
    </message>
    <message>
        <source>Toon de instellingen van de systeemhelper</source>
        <translation>システムヘルパーの設定を表示</translation>
    </message>
    <message>
        <source>Zoek daarna opnieuw; Reelkeep hoeft daarvoor niet opnieuw te starten.</source>
        <translation>その後、もう一度検索してください。そのために Reelkeep を再起動する必要はありません。</translation>
    </message>
</context>
<context>
    <name>app::HelperClientFailure</name>
    <message>
        <source>De systeemhelper gaf een antwoord dat Reelkeep niet kan lezen. Start Reelkeep opnieuw.</source>
        <translation>システムヘルパーから Reelkeep が読み取れない応答が返されました。Reelkeep を再起動してください。</translation>
    </message>
</context>
<context>
    <name>app::HelperReadinessBanner</name>
    <message>
        <source>Eerst: de systeemhelper installeren</source>
        <translation>最初に：システムヘルパーをインストール</translation>
    </message>
    <message>
        <source>Installeer systeemhelper</source>
        <translation>システムヘルパーをインストール</translation>
    </message>
    <message>
        <source>Deze build staat geen helperregistratie toe.</source>
        <translation>このビルドではヘルパーを登録できません。</translation>
    </message>
    <message>
        <source>Systeemhelper bijwerken</source>
        <translation>システムヘルパーをアップデート</translation>
    </message>
    <message>
        <source>Deze app en de actieve systeemhelper horen niet bij elkaar. Werk de helper bij voordat je verdergaat. Je scans en herstelbestanden blijven bewaard.</source>
        <translation>このアプリと実行中のシステムヘルパーは対応していません。続ける前にヘルパーをアップデートしてください。スキャンと復元したファイルは保持されます。</translation>
    </message>
    <message>
        <source>De systeemhelper antwoordt niet zoals deze versie verwacht. Is Reelkeep net bijgewerkt of verplaatst, kies dan ‘Werk systeemhelper bij’. Heb je hem net toegestaan, dan gaat dit scherm vanzelf verder.</source>
        <translation>システムヘルパーがこのバージョンの想定どおりに応答しません。Reelkeep をアップデートまたは移動したばかりなら、「システムヘルパーをアップデート」を選んでください。許可したばかりなら、この画面は自動的に先に進みます。</translation>
    </message>
    <message>
        <source>Werk systeemhelper bij</source>
        <translation>システムヘルパーをアップデート</translation>
    </message>
    <message>
        <source>Controleer opnieuw</source>
        <translation>再確認</translation>
    </message>
    <message>
        <source>Toestemming nodig</source>
        <translation>許可が必要です</translation>
    </message>
    <message>
        <source>Wachten op je toestemming…</source>
        <translation>許可を待っています…</translation>
    </message>
    <message>
        <source>De systeemhelper is nog niet beschikbaar.</source>
        <translation>システムヘルパーはまだ利用できません。</translation>
    </message>
    <message>
        <source>De systeemhelper staat op zijn plek, maar systemd heeft hem nog niet aangezet. Zet hem aan; pkexec vraagt daarbij om het wachtwoord van een beheerder. Dit scherm gaat vanzelf verder zodra dat is gebeurd.</source>
        <translation>システムヘルパーは配置されていますが、systemd はまだオンにしていません。オンにしてください。その際、pkexec が管理者のパスワードを求めます。完了すると、この画面は自動的に先へ進みます。</translation>
    </message>
    <message>
        <source>Installeer Reelkeep eerst op zijn vaste plek</source>
        <translation>まず Reelkeep を決まった場所にインストールしてください</translation>
    </message>
    <message>
        <source>Installeer en open opnieuw</source>
        <translation>インストールして開き直す</translation>
    </message>
    <message>
        <source>Reelkeep draait nu vanaf een plek die niet alleen een beheerder kan wijzigen, of vanaf een andere schijf. systemd start de systeemhelper als root, dus vanaf daar kan hij niet worden geïnstalleerd of bijgewerkt. Reelkeep kan zichzelf naar %@ kopiëren, met het wachtwoord van een beheerder (pkexec), en daar opnieuw openen.</source>
        <translation>Reelkeep は現在、管理者以外も変更できる場所、または別のディスクから実行されています。systemd はシステムヘルパーを root として起動するため、その場所からはインストールも更新もできません。Reelkeep は管理者のパスワード（pkexec）で自身を %@ にコピーし、そこで開き直すことができます。</translation>
    </message>
    <message>
        <source>Reelkeep heeft een systeemhelper nodig om je schijf alleen-lezen te openen en rechtstreeks te lezen. Reelkeep registreert hem bij systemd, dat hem als root start wanneer Reelkeep hem nodig heeft; pkexec vraagt daarvoor om het wachtwoord van een beheerder. Doe dit voordat je de schijf aansluit: tot de helper werkt, koppelt Linux een aangesloten schijf gewoon aan en kan het erop schrijven.</source>
        <translation>Reelkeep がディスクを読み取り専用で開いて直接読むには、システムヘルパーが必要です。Reelkeep はそれを systemd に登録し、systemd は Reelkeep が必要とするときに root として起動します。その際、pkexec が管理者のパスワードを求めます。ディスクを接続する前に行ってください：ヘルパーが動作するまでは、Linux は接続されたディスクを通常どおりマウントし、書き込むことがあります。</translation>
    </message>
    <message>
        <source>Zet systeemhelper aan</source>
        <translation>システムヘルパーをオンにする</translation>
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
    <message>
        <source>Gevonden beelden controleren</source>
        <translation>見つかったフレームを検査しています</translation>
    </message>
    <message>
        <source>Gecontroleerde beelden aan de frames koppelen</source>
        <translation>検査済みの画像をフレームに対応付けています</translation>
    </message>
    <message>
        <source>Bewaarde gegevens controleren en ontbrekende beelden zoeken</source>
        <translation>保存済みデータを検査し、不足しているフレームを探しています</translation>
    </message>
    <message>
        <source>Controleren of de schijf twee keer hetzelfde geeft</source>
        <translation>ディスクが2回とも同じデータを返すか確認しています</translation>
    </message>
    <message>
        <source>Schijf lezen en bestanden zoeken</source>
        <translation>ディスクを読み取り、ファイルを探しています</translation>
    </message>
    <message>
        <source>Doorgang 1 van 2: beelden zoeken</source>
        <translation>パス 1/2：フレームを探しています</translation>
    </message>
    <message>
        <source>Doorgang 2 van 2: hele schijf controleren</source>
        <translation>パス 2/2：ディスク全体を検査しています</translation>
    </message>
    <message>
        <source>Gevonden beelden groeperen</source>
        <translation>見つかったフレームをグループ化しています</translation>
    </message>
    <message>
        <source>Voorbereiden…</source>
        <translation>準備しています…</translation>
    </message>
    <message>
        <source>Annuleren…</source>
        <translation>キャンセルしています…</translation>
    </message>
</context>
<context>
    <name>app::PrivilegedHelperClientError</name>
    <message>
        <source>De systeemhelperinterface kon niet worden geopend.</source>
        <translation>システムヘルパーのインターフェイスを開けませんでした。</translation>
    </message>
    <message>
        <source>De systeemhelper gaf geen veilig statuscontract terug.</source>
        <translation>システムヘルパーが安全なステータス契約を返しませんでした。</translation>
    </message>
    <message>
        <source>De systeemhelper hoort bij een andere appversie. Werk de systeemhelper bij om veilig verder te gaan. Bestaande scans blijven behouden.</source>
        <translation>システムヘルパーは別のバージョンのアプリのものです。安全に続行するにはシステムヘルパーを更新してください。既存のスキャンは保持されます。</translation>
    </message>
    <message>
        <source>De systeemhelper kon de uitsluitend-lezen apparaatopening niet bewijzen.</source>
        <translation>システムヘルパーは、デバイスが読み取り専用で開かれたことを証明できませんでした。</translation>
    </message>
    <message>
        <source>De systeemhelper gaf geen veilig fysiek-scanjobcontract terug.</source>
        <translation>システムヘルパーが安全な物理スキャンジョブ契約を返しませんでした。</translation>
    </message>
    <message>
        <source>De systeemhelper gaf geen veilig fysiek-extractiecontract terug.</source>
        <translation>システムヘルパーが安全な物理抽出契約を返しませんでした。</translation>
    </message>
    <message>
        <source>De systeemhelper antwoordde niet binnen 30 seconden.</source>
        <translation>システムヘルパーが 30 秒以内に応答しませんでした。</translation>
    </message>
    <message>
        <source>De systeemhelper is niet bereikbaar. Controleer of Reelkeep volledig is geïnstalleerd en probeer opnieuw.</source>
        <translation>システムヘルパーに接続できません。Reelkeep が完全にインストールされていることを確認して、もう一度お試しください。</translation>
    </message>
    <message>
        <source>De systeemhelper weigert deze app verder te bedienen. Start Reelkeep opnieuw.</source>
        <translation>システムヘルパーがこのアプリへの応答を拒否しています。Reelkeep を再起動してください。</translation>
    </message>
    <message>
        <source>De systeemhelper gaf een antwoord dat Reelkeep niet kan lezen. Start Reelkeep opnieuw.</source>
        <translation>システムヘルパーから Reelkeep が読み取れない応答が返されました。Reelkeep を再起動してください。</translation>
    </message>
</context>
<context>
    <name>app::PrivilegedHelperRegistrationError</name>
    <message>
        <source>De systeemhelper wordt niet geregistreerd: Reelkeep staat op een plek die niet alleen door de beheerder te wijzigen is (%@). Installeer Reelkeep als beheerder en start het vanaf daar.</source>
        <translation>システムヘルパーは登録されません: Reelkeep は管理者以外も変更できる場所にあります（%@）。管理者として Reelkeep をインストールし、そこから起動してください。</translation>
    </message>
    <message>
        <source>Registratie van de systeemhelper mislukt: %@</source>
        <translation>システムヘルパーの登録に失敗しました: %@</translation>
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
<context>
    <name>app::SceneGroupCheckpoint</name>
    <message>
        <source>De bewaarde analyse past niet bij deze gegevens. De eerdere resultaten zijn bewaard.</source>
        <translation>保存された解析はこのデータと一致しません。以前の結果は保持されています。</translation>
    </message>
</context>
<context>
    <name>app::SourceDisconnected</name>
    <message>
        <source>Sluit de oorspronkelijke schijf opnieuw aan.</source>
        <translation>元のディスクを接続し直してください。</translation>
    </message>
</context>
<context>
    <name>app::UninstallSection</name>
    <message>
        <source>Reelkeep verwijderen</source>
        <translation>Reelkeep を削除</translation>
    </message>
    <message>
        <source>Verwijdert de systeemhelper, de alleen-lezen bescherming van je herstelschijven en wat de helper op deze computer bewaart. Bestanden die je hebt geëxporteerd en je werkmap blijven staan.</source>
        <translation>システムヘルパー、復旧ディスクの読み取り専用保護、およびヘルパーがこのコンピュータに保存したものを削除します。書き出したファイルと作業フォルダは残ります。</translation>
    </message>
    <message>
        <source>Verwijder ook mijn voorbereide fragmenten, selecties en instellingen</source>
        <translation>準備したフラグメント、選択内容、設定も削除する</translation>
    </message>
    <message>
        <source>Verwijder van deze computer…</source>
        <translation>このコンピュータから削除…</translation>
    </message>
    <message>
        <source>Er loopt nog een scan, voorbereiding of export. Wacht tot die klaar is of stop die eerst.</source>
        <translation>スキャン、準備、または書き出しがまだ実行中です。終わるまで待つか、先に停止してください。</translation>
    </message>
    <message>
        <source>Reelkeep van deze computer verwijderen?</source>
        <translation>このコンピュータから Reelkeep を削除しますか？</translation>
    </message>
    <message>
        <source>Herstelschijven worden daarna niet meer alleen-lezen aangekoppeld. Scans op deze computer zijn daarna weg; de schijven zelf blijven ongewijzigd.</source>
        <translation>今後、復旧ディスクは読み取り専用でマウントされなくなります。このコンピュータ上のスキャンは消えますが、ディスク自体は変更されません。</translation>
    </message>
    <message>
        <source>Verwijder</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Annuleer</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>De systeemonderdelen zijn verwijderd.</source>
        <translation>システムコンポーネントを削除しました。</translation>
    </message>
    <message>
        <source>Verplaats Reelkeep naar de prullenmand en sluit af</source>
        <translation>Reelkeep をゴミ箱に入れて終了</translation>
    </message>
</context>
<context>
    <name>app::OriginalFileExport</name>
    <message>
        <source>%@ gekopieerde opname heeft een lege beeldenlijst en gaat zo niet open. De inhoud is ongewijzigd gekopieerd. Biedt de lijst aan om haar te herbouwen, kies haar daar dan opnieuw.</source>
        <translation>コピーした収録 %@ 件は画像リストが空のため、このままでは開きません。内容は変更せずにコピーしました。リストで再構築が提示されたら、そこでもう一度選んでください。</translation>
    </message>
    <message>
        <source>%@ gekopieerde opnamen hebben een lege beeldenlijst en gaan zo niet open. De inhoud is ongewijzigd gekopieerd. Biedt de lijst aan om ze te herbouwen, kies ze daar dan opnieuw.</source>
        <translation>コピーした収録 %@ 件は画像リストが空のため、このままでは開きません。内容は変更せずにコピーしました。リストで再構築が提示されたら、そこでもう一度選んでください。</translation>
    </message>
    <message>
        <source>%@ gekopieerde opname staat maar voor een deel in haar beeldenlijst. Ze gaat misschien open, maar wat na het laatste beeld in die lijst komt, wordt niet afgespeeld.</source>
        <translation>コピーした収録 %@ 件は画像リストに一部しか載っていません。開く場合もありますが、そのリストの最後の画像より後は再生されません。</translation>
    </message>
    <message>
        <source>%@ gekopieerde opnamen staan maar voor een deel in hun beeldenlijst. Ze gaan misschien open, maar wat na het laatste beeld in die lijst komt, wordt niet afgespeeld.</source>
        <translation>コピーした収録 %@ 件は画像リストに一部しか載っていません。開く場合もありますが、そのリストの最後の画像より後は再生されません。</translation>
    </message>
    <message>
        <source>%@ herbouwd beeld</source>
        <translation>再構築したフレーム %@ 枚</translation>
    </message>
    <message>
        <source>%@ herbouwde beelden</source>
        <translation>再構築したフレーム %@ 枚</translation>
    </message>
    <message>
        <source>%@ beschadigde ProRes-opname is beeld voor beeld herbouwd en naast de kopie bewaard als "(rebuilt).mov": %@, waarvan %@ hersteld met delen van het beeld ernaast en %@ ontbrekend en getoond als het beeld ervoor.</source>
        <translation>損傷した ProRes 収録 %@ 件をフレームごとに再構築し、コピーの横に "(rebuilt).mov" として保存しました: %@、うち %@ 枚は隣のフレームの一部で修復、%@ 枚は欠落のため前のフレームを表示。</translation>
    </message>
    <message>
        <source>%@ beschadigde ProRes-opname is beeld voor beeld herbouwd en naast de kopie bewaard als "(rebuilt).mov": %@, waarvan %@ hersteld met delen van de beelden ernaast en %@ ontbrekend en getoond als het beeld ervoor.</source>
        <translation>損傷した ProRes 収録 %@ 件をフレームごとに再構築し、コピーの横に "(rebuilt).mov" として保存しました: %@、うち %@ 枚は隣のフレームの一部で修復、%@ 枚は欠落のため前のフレームを表示。</translation>
    </message>
    <message>
        <source>%@ beschadigde ProRes-opnamen zijn beeld voor beeld herbouwd en naast hun kopieën bewaard als "(rebuilt).mov": %@, waarvan %@ hersteld met delen van het beeld ernaast en %@ ontbrekend en getoond als het beeld ervoor.</source>
        <translation>損傷した ProRes 収録 %@ 件をフレームごとに再構築し、それぞれのコピーの横に "(rebuilt).mov" として保存しました: %@、うち %@ 枚は隣のフレームの一部で修復、%@ 枚は欠落のため前のフレームを表示。</translation>
    </message>
    <message>
        <source>%@ beschadigde ProRes-opnamen zijn beeld voor beeld herbouwd en naast hun kopieën bewaard als "(rebuilt).mov": %@, waarvan %@ hersteld met delen van de beelden ernaast en %@ ontbrekend en getoond als het beeld ervoor.</source>
        <translation>損傷した ProRes 収録 %@ 件をフレームごとに再構築し、それぞれのコピーの横に "(rebuilt).mov" として保存しました: %@、うち %@ 枚は隣のフレームの一部で修復、%@ 枚は欠落のため前のフレームを表示。</translation>
    </message>
    <message>
        <source>%@ herbouwde opname heeft het geluid behouden zoals het is opgenomen.</source>
        <translation>再構築した収録 %@ 件は収録時のままの音声を保っています。</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen hebben het geluid behouden zoals het is opgenomen.</source>
        <translation>再構築した収録 %@ 件は収録時のままの音声を保っています。</translation>
    </message>
    <message>
        <source>Het geluid is stil waar het in het verloren deel lag.</source>
        <translation>失われた部分にあった音声は無音になっています。</translation>
    </message>
    <message>
        <source>In %@ ervan is het geluid stil waar het in het verloren deel lag.</source>
        <translation>そのうち %@ 件では、失われた部分にあった音声が無音になっています。</translation>
    </message>
    <message>
        <source>%@ herbouwde opname bevat alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opname was dat niet zo, of ze had geen geluid.</source>
        <translation>再構築した収録 %@ 件は映像のみです。音声は、収録自身の画像リストが残っている場合か、MXF ファイルのようにファイル自体が音声の位置を示している場合に保たれます。この収録はそうではなかったか、音声がありませんでした。</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen bevatten alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opnamen was dat niet zo, of ze hadden geen geluid.</source>
        <translation>再構築した収録 %@ 件は映像のみです。音声は、収録自身の画像リストが残っている場合か、MXF ファイルのようにファイル自体が音声の位置を示している場合に保たれます。これらの収録はそうではなかったか、音声がありませんでした。</translation>
    </message>
    <message>
        <source>%@ herbouwde opname zegt niet met welke beeldsnelheid ze is opgenomen en staat op 25 beelden per seconde. Stel de juiste snelheid in je montagesoftware in als ze te snel of te langzaam afspeelt.</source>
        <translation>再構築した収録 %@ 件は収録時のフレームレートを示しておらず、毎秒 25 フレームになっています。速すぎたり遅すぎたりする場合は、編集ソフトで正しいレートを設定してください。</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen zeggen niet met welke beeldsnelheid ze zijn opgenomen en staan op 25 beelden per seconde. Stel de juiste snelheid in je montagesoftware in als ze te snel of te langzaam afspelen.</source>
        <translation>再構築した収録 %@ 件は収録時のフレームレートを示しておらず、毎秒 25 フレームになっています。速すぎたり遅すぎたりする場合は、編集ソフトで正しいレートを設定してください。</translation>
    </message>
    <message>
        <source>%@ beschadigde H.264-, H.265- of MPEG-2-opname is herbouwd en naast de kopie bewaard als "(rebuilt).mov": %@ beeld precies zoals opgenomen bewaard.</source>
        <translation>損傷した H.264、H.265、MPEG-2 収録 %@ 件を再構築し、コピーの横に "(rebuilt).mov" として保存しました: %@ 枚の画像を収録時のまま保持。</translation>
    </message>
    <message>
        <source>%@ beschadigde H.264-, H.265- of MPEG-2-opname is herbouwd en naast de kopie bewaard als "(rebuilt).mov": %@ beelden precies zoals opgenomen bewaard.</source>
        <translation>損傷した H.264、H.265、MPEG-2 収録 %@ 件を再構築し、コピーの横に "(rebuilt).mov" として保存しました: %@ 枚の画像を収録時のまま保持。</translation>
    </message>
    <message>
        <source>%@ beschadigde H.264-, H.265- of MPEG-2-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).mov": %@ beeld precies zoals opgenomen bewaard.</source>
        <translation>損傷した H.264、H.265、MPEG-2 収録 %@ 件を再構築し、それぞれのコピーの横に "(rebuilt).mov" として保存しました: %@ 枚の画像を収録時のまま保持。</translation>
    </message>
    <message>
        <source>%@ beschadigde H.264-, H.265- of MPEG-2-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).mov": %@ beelden precies zoals opgenomen bewaard.</source>
        <translation>損傷した H.264、H.265、MPEG-2 収録 %@ 件を再構築し、それぞれのコピーの横に "(rebuilt).mov" として保存しました: %@ 枚の画像を収録時のまま保持。</translation>
    </message>
    <message>
        <source>%@ beeld kon niet worden bewaard (beschadigd, ontbrekend of gebouwd op een beeld dat dat is): het beeld ervoor blijft zo lang staan.</source>
        <translation>%@ 枚の画像を保持できませんでした(損傷、欠落、またはそうした画像に基づくもの)。その間は前の画像が表示されたままになります。</translation>
    </message>
    <message>
        <source>%@ beelden konden niet worden bewaard (beschadigd, ontbrekend of gebouwd op een beeld dat dat is): het beeld ervoor blijft zo lang staan.</source>
        <translation>%@ 枚の画像を保持できませんでした(損傷、欠落、またはそうした画像に基づくもの)。その間は前の画像が表示されたままになります。</translation>
    </message>
    <message>
        <source>Ze heeft het geluid behouden zoals het is opgenomen.</source>
        <translation>収録時のままの音声を保っています。</translation>
    </message>
    <message>
        <source>%@ ervan heeft het geluid behouden zoals het is opgenomen.</source>
        <translation>そのうち %@ 件は収録時のままの音声を保っています。</translation>
    </message>
    <message>
        <source>%@ ervan hebben het geluid behouden zoals het is opgenomen.</source>
        <translation>そのうち %@ 件は収録時のままの音声を保っています。</translation>
    </message>
    <message>
        <source>In %@ is het geluid stil waar het in het verloren deel lag.</source>
        <translation>%@ 件では、失われた部分にあった音声が無音になっています。</translation>
    </message>
    <message>
        <source>%@ ervan bevat alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opname was dat niet zo, of ze had geen geluid.</source>
        <translation>そのうち %@ 件は映像のみです。音声は、収録自身の画像リストが残っている場合か、MXF ファイルのようにファイル自体が音声の位置を示している場合に保たれます。この収録はそうではなかったか、音声がありませんでした。</translation>
    </message>
    <message>
        <source>%@ ervan bevatten alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opnamen was dat niet zo, of ze hadden geen geluid.</source>
        <translation>そのうち %@ 件は映像のみです。音声は、収録自身の画像リストが残っている場合か、MXF ファイルのようにファイル自体が音声の位置を示している場合に保たれます。これらの収録はそうではなかったか、音声がありませんでした。</translation>
    </message>
    <message>
        <source>%@ opname is niet herbouwd: wat nodig is om de beelden te lezen, staat er niet meer in. Een camera bewaart dat in de lijst met beelden van de opname, of in het eerste beeld. Exporteer de opname samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw.</source>
        <translation>%@ 件の収録は再構築されませんでした: 画像を読むのに必要な情報がもう残っていません。カメラはそれを収録の画像リストか最初の画像に保存します。同じカメラ・同じ設定で撮った完全な収録と一緒に書き出すか、ディスクの横のメニューの‘同じカメラの完全な収録を選択…’でそのような収録のあるフォルダを選び、もう一度書き出してください。</translation>
    </message>
    <message>
        <source>%@ opnamen zijn niet herbouwd: wat nodig is om hun beelden te lezen, staat er niet meer in. Een camera bewaart dat in de lijst met beelden van de opname, of in het eerste beeld. Exporteer ze samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw.</source>
        <translation>%@ 件の収録は再構築されませんでした: 画像を読むのに必要な情報がもう残っていません。カメラはそれを収録の画像リストか最初の画像に保存します。同じカメラ・同じ設定で撮った完全な収録と一緒に書き出すか、ディスクの横のメニューの‘同じカメラの完全な収録を選択…’でそのような収録のあるフォルダを選び、もう一度書き出してください。</translation>
    </message>
    <message>
        <source>%@ beschadigde RED-opname is herbouwd en naast de kopie bewaard als "(rebuilt).R3D": %@ beeld precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet.</source>
        <translation>損傷した RED 収録 %@ 件を再構築し、コピーの横に "(rebuilt).R3D" として保存しました: %@ フレームを収録時のまま保持し、カメラと同じ方法で閉じたファイルにしています。</translation>
    </message>
    <message>
        <source>%@ beschadigde RED-opname is herbouwd en naast de kopie bewaard als "(rebuilt).R3D": %@ beelden precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet.</source>
        <translation>損傷した RED 収録 %@ 件を再構築し、コピーの横に "(rebuilt).R3D" として保存しました: %@ フレームを収録時のまま保持し、カメラと同じ方法で閉じたファイルにしています。</translation>
    </message>
    <message>
        <source>%@ beschadigde RED-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).R3D": %@ beeld precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet.</source>
        <translation>損傷した RED 収録 %@ 件を再構築し、それぞれのコピーの横に "(rebuilt).R3D" として保存しました: %@ フレームを収録時のまま保持し、カメラと同じ方法で閉じたファイルにしています。</translation>
    </message>
    <message>
        <source>%@ beschadigde RED-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).R3D": %@ beelden precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet.</source>
        <translation>損傷した RED 収録 %@ 件を再構築し、それぞれのコピーの横に "(rebuilt).R3D" として保存しました: %@ フレームを収録時のまま保持し、カメラと同じ方法で閉じたファイルにしています。</translation>
    </message>
    <message>
        <source>%@ beeld kon niet worden bewaard (beschadigd of ontbrekend) en is weggelaten: de opname is daar zoveel korter.</source>
        <translation>%@ フレームを保持できず(損傷または欠落)、省きました。その分だけ収録が短くなっています。</translation>
    </message>
    <message>
        <source>%@ beelden konden niet worden bewaard (beschadigd of ontbrekend) en zijn weggelaten: de opname is daar zoveel korter.</source>
        <translation>%@ フレームを保持できず(損傷または欠落)、省きました。その分だけ収録が短くなっています。</translation>
    </message>
    <message>
        <source>Open een herbouwd bestand los in je montagesoftware.</source>
        <translation>再構築したファイルは編集ソフトで単独で開いてください。</translation>
    </message>
    <message>
        <source>%@ beschadigde Canon RAW-opname is herbouwd en naast de kopie bewaard als "(rebuilt).CRM": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>損傷した Canon RAW 収録 %@ 件を再構築し、コピーの横に "(rebuilt).CRM" として保存しました: %@ フレームを収録時のまま、音声、タイムコード、カメラ情報、ファイルの内容を示す画像リストとともに保持しています。</translation>
    </message>
    <message>
        <source>%@ beschadigde Canon RAW-opname is herbouwd en naast de kopie bewaard als "(rebuilt).CRM": %@ beelden precies zoals opgenomen bewaard, met hun geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>損傷した Canon RAW 収録 %@ 件を再構築し、コピーの横に "(rebuilt).CRM" として保存しました: %@ フレームを収録時のまま、音声、タイムコード、カメラ情報、ファイルの内容を示す画像リストとともに保持しています。</translation>
    </message>
    <message>
        <source>%@ beschadigde Canon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).CRM": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>損傷した Canon RAW 収録 %@ 件を再構築し、それぞれのコピーの横に "(rebuilt).CRM" として保存しました: %@ フレームを収録時のまま、音声、タイムコード、カメラ情報、ファイルの内容を示す画像リストとともに保持しています。</translation>
    </message>
    <message>
        <source>%@ beschadigde Canon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).CRM": %@ beelden precies zoals opgenomen bewaard, met hun geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>損傷した Canon RAW 収録 %@ 件を再構築し、それぞれのコピーの横に "(rebuilt).CRM" として保存しました: %@ フレームを収録時のまま、音声、タイムコード、カメラ情報、ファイルの内容を示す画像リストとともに保持しています。</translation>
    </message>
    <message>
        <source>%@ beeld kon niet worden bewaard: een beeld naast beelden die wel bewaard konden worden, wordt getoond als het beeld ervoor, en een deel van de opname dat helemaal weg is, is weggelaten.</source>
        <translation>%@ フレームを保持できませんでした。保持できたフレームの隣のフレームは前のフレームとして表示され、完全に失われた部分は省かれています。</translation>
    </message>
    <message>
        <source>%@ beelden konden niet worden bewaard: een beeld naast beelden die wel bewaard konden worden, wordt getoond als het beeld ervoor, en een deel van de opname dat helemaal weg is, is weggelaten.</source>
        <translation>%@ フレームを保持できませんでした。保持できたフレームの隣のフレームは前のフレームとして表示され、完全に失われた部分は省かれています。</translation>
    </message>
    <message>
        <source>%@ beschadigde Nikon RAW-opname is herbouwd en naast de kopie bewaard als "(rebuilt).NEV": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>損傷した Nikon RAW 収録 %@ 件を再構築し、コピーの横に "(rebuilt).NEV" として保存しました: %@ フレームを収録時のまま、音声と、ファイルの内容を示す画像リストとともに保持しています。</translation>
    </message>
    <message>
        <source>%@ beschadigde Nikon RAW-opname is herbouwd en naast de kopie bewaard als "(rebuilt).NEV": %@ beelden precies zoals opgenomen bewaard, met hun geluid, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>損傷した Nikon RAW 収録 %@ 件を再構築し、コピーの横に "(rebuilt).NEV" として保存しました: %@ フレームを収録時のまま、音声と、ファイルの内容を示す画像リストとともに保持しています。</translation>
    </message>
    <message>
        <source>%@ beschadigde Nikon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).NEV": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>損傷した Nikon RAW 収録 %@ 件を再構築し、それぞれのコピーの横に "(rebuilt).NEV" として保存しました: %@ フレームを収録時のまま、音声と、ファイルの内容を示す画像リストとともに保持しています。</translation>
    </message>
    <message>
        <source>%@ beschadigde Nikon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).NEV": %@ beelden precies zoals opgenomen bewaard, met hun geluid, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>損傷した Nikon RAW 収録 %@ 件を再構築し、それぞれのコピーの横に "(rebuilt).NEV" として保存しました: %@ フレームを収録時のまま、音声と、ファイルの内容を示す画像リストとともに保持しています。</translation>
    </message>
    <message>
        <source>%@ beeld kon niet worden bewaard: waar het geluid ernaast nog over is, wordt het getoond als het beeld ernaast, en waar ook het geluid weg is, is het weggelaten.</source>
        <translation>%@ フレームを保持できませんでした。隣の音声が残っている箇所では隣のフレームとして表示され、音声も失われた箇所では省かれています。</translation>
    </message>
    <message>
        <source>%@ beelden konden niet worden bewaard: waar het geluid ernaast nog over is, wordt het getoond als het beeld ernaast, en waar ook het geluid weg is, is het weggelaten.</source>
        <translation>%@ フレームを保持できませんでした。隣の音声が残っている箇所では隣のフレームとして表示され、音声も失われた箇所では省かれています。</translation>
    </message>
    <message>
        <source>%@ RAW-opname is niet herbouwd: het eerste deel, dat zegt hoe de camera was ingesteld, is weg. Exporteer de opname samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw.</source>
        <translation>%@ 件の RAW 収録は再構築されませんでした: カメラの設定を示す最初の部分が失われています。同じカメラ・同じ設定で撮った完全な収録と一緒に書き出すか、ディスクの横のメニューの‘同じカメラの完全な収録を選択…’でそのような収録のあるフォルダを選び、もう一度書き出してください。</translation>
    </message>
    <message>
        <source>%@ RAW-opnamen zijn niet herbouwd: hun eerste deel, dat zegt hoe de camera was ingesteld, is weg. Exporteer ze samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw.</source>
        <translation>%@ 件の RAW 収録は再構築されませんでした: カメラの設定を示す最初の部分が失われています。同じカメラ・同じ設定で撮った完全な収録と一緒に書き出すか、ディスクの横のメニューの‘同じカメラの完全な収録を選択…’でそのような収録のあるフォルダを選び、もう一度書き出してください。</translation>
    </message>
    <message>
        <source>%@ RAW-opname bevat een soort gegevens die Reelkeep nog niet opnieuw kan schrijven (zoals geluid dat in de camera is opgenomen, in de nieuwere indeling van RED) en is niet herbouwd. De kopie is exact.</source>
        <translation>%@ 件の RAW 収録には Reelkeep がまだ書き直せない種類のデータ(RED の新しい形式でカメラ内収録された音声など)が含まれるため、再構築していません。コピーは正確です。</translation>
    </message>
    <message>
        <source>%@ RAW-opnamen bevatten een soort gegevens die Reelkeep nog niet opnieuw kan schrijven (zoals geluid dat in de camera is opgenomen, in de nieuwere indeling van RED) en zijn niet herbouwd. De kopieën zijn exact.</source>
        <translation>%@ 件の RAW 収録には Reelkeep がまだ書き直せない種類のデータ(RED の新しい形式でカメラ内収録された音声など)が含まれるため、再構築していません。コピーは正確です。</translation>
    </message>
    <message>
        <source>%@ herbouwde opname is op deze computer afgespeeld van het eerste tot het laatste beeld: elk beeld is te zien.</source>
        <translation>再構築した収録 %@ 件をこのコンピュータで最初から最後の画像まで再生しました: すべての画像が表示されます。</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen zijn op deze computer afgespeeld van het eerste tot het laatste beeld: elk beeld is te zien.</source>
        <translation>再構築した収録 %@ 件をこのコンピュータで最初から最後の画像まで再生しました: すべての画像が表示されます。</translation>
    </message>
    <message>
        <source>%@ herbouwde camera-RAW-opname is niet ter controle afgespeeld: Reelkeep kan geen opnamen van RED, Canon RAW of Nikon RAW afspelen. Open het herbouwde bestand in de software van de cameramaker of in DaVinci Resolve om te zien dat het afspeelt.</source>
        <translation>再構築したカメラ RAW 収録 %@ 件は確認のための再生をしていません: Reelkeep は RED、Canon RAW、Nikon RAW の収録を再生できません。再構築したファイルをカメラメーカーのソフトウェアか DaVinci Resolve で開き、再生できることを確かめてください。</translation>
    </message>
    <message>
        <source>%@ herbouwde camera-RAW-opnamen zijn niet ter controle afgespeeld: Reelkeep kan geen opnamen van RED, Canon RAW of Nikon RAW afspelen. Open elk herbouwd bestand in de software van de cameramaker of in DaVinci Resolve om te zien dat het afspeelt.</source>
        <translation>再構築したカメラ RAW 収録 %@ 件は確認のための再生をしていません: Reelkeep は RED、Canon RAW、Nikon RAW の収録を再生できません。再構築した各ファイルをカメラメーカーのソフトウェアか DaVinci Resolve で開き、再生できることを確かめてください。</translation>
    </message>
    <message>
        <source>%@ herbouwde opname kon op deze computer niet worden gecontroleerd: de speler van het systeem speelde de opname niet tot het eind af, en niets hier laat zien of dat aan deze computer ligt, die niet elke soort opname afspeelt, of aan het bestand. Bekijk de opname in je montagesoftware.</source>
        <translation>再構築した収録 %@ 件はこのコンピュータで確認できませんでした: システムのプレーヤーが最後まで再生できず、その原因がすべての種類の収録を再生できるわけではないこのコンピュータにあるのか、ファイルにあるのかはここではわかりません。編集ソフトで収録を確認してください。</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen konden op deze computer niet worden gecontroleerd: de speler van het systeem speelde ze niet tot het eind af, en niets hier laat zien of dat aan deze computer ligt, die niet elke soort opname afspeelt, of aan de bestanden. Bekijk ze in je montagesoftware.</source>
        <translation>再構築した収録 %@ 件はこのコンピュータで確認できませんでした: システムのプレーヤーが最後まで再生できず、その原因がすべての種類の収録を再生できるわけではないこのコンピュータにあるのか、ファイルにあるのかはここではわかりません。編集ソフトで確認してください。</translation>
    </message>
    <message>
        <source>%@ herbouwde opname speelt op deze computer niet tot het eind: %@. Wat ervoor komt, speelt wel. De exacte kopie staat ernaast.</source>
        <translation>再構築した収録 %@ 件はこのコンピュータで最後まで再生されません: %@。それより前は再生されます。正確なコピーが横にあります。</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen spelen op deze computer niet tot het eind: %@. Wat ervoor komt, speelt wel. Van elke opname staat de exacte kopie ernaast.</source>
        <translation>再構築した収録 %@ 件はこのコンピュータで最後まで再生されません: %@。それより前は再生されます。各収録の正確なコピーが横にあります。</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen spelen op deze computer niet tot het eind: %@; en nog %@ andere. Wat ervoor komt, speelt wel. Van elke opname staat de exacte kopie ernaast.</source>
        <translation>再構築した収録 %@ 件はこのコンピュータで最後まで再生されません: %@; ほか %@ 件。それより前は再生されます。各収録の正確なコピーが横にあります。</translation>
    </message>
    <message>
        <source>%@ opname stond bij het exporteren als herbouwd in de lijst, maar bij het lezen van de kopie is geen heel beeld gevonden, dus is er niets uit herbouwd. De kopie is exact.</source>
        <translation>%@ 件の収録は書き出し時に再構築対象としてリストにありましたが、コピーを読んだところ完全な画像が見つからなかったため、何も再構築していません。コピーは正確です。</translation>
    </message>
    <message>
        <source>%@ opnamen stonden bij het exporteren als herbouwd in de lijst, maar bij het lezen van de kopieën is geen heel beeld gevonden, dus is er niets uit herbouwd. De kopieën zijn exact.</source>
        <translation>%@ 件の収録は書き出し時に再構築対象としてリストにありましたが、コピーを読んだところ完全な画像が見つからなかったため、何も再構築していません。コピーは正確です。</translation>
    </message>
    <message>
        <source>%@: de kopie is gemaakt, maar het herbouwen is mislukt: %@</source>
        <translation>%@: コピーは作成されましたが、再構築に失敗しました: %@</translation>
    </message>
    <message>
        <source>%@ stopt na ongeveer %@ van de %@ beelden</source>
        <translation>%@ は約 %@ / %@ コマで停止します</translation>
    </message>
</context>
<context>
    <name>app::OriginalFileExport::ExportError</name>
    <message>
        <source>Het exporteren is gestopt.</source>
        <translation>書き出しを停止しました。</translation>
    </message>
</context>
<context>
    <name>app::SimplePreviewStatus</name>
    <message>
        <source>In wachtrij</source>
        <translation>待機中</translation>
    </message>
    <message>
        <source>Catalogus voorbereiden</source>
        <translation>カタログを準備中</translation>
    </message>
    <message>
        <source>Schijf controleren</source>
        <translation>ディスクを確認中</translation>
    </message>
    <message>
        <source>Voorbeeldframes lezen</source>
        <translation>プレビューフレームを読み込み中</translation>
    </message>
    <message>
        <source>Decoderen</source>
        <translation>デコード中</translation>
    </message>
    <message>
        <source>Voorbeeld beschikbaar</source>
        <translation>プレビューあり</translation>
    </message>
    <message>
        <source>Gedeeltelijk beschikbaar</source>
        <translation>一部のみ利用可能</translation>
    </message>
    <message>
        <source>Voorbeeld mislukt</source>
        <translation>プレビューに失敗しました</translation>
    </message>
    <message>
        <source>Voorbeeld geannuleerd</source>
        <translation>プレビューをキャンセルしました</translation>
    </message>
    <message>
        <source>Voorbeeld stoppen…</source>
        <translation>プレビューを停止中…</translation>
    </message>
    <message>
        <source>Schijfcontrole mislukt</source>
        <translation>ディスクの確認に失敗しました</translation>
    </message>
</context>
<context>
    <name>app::SoftwareUpdate</name>
    <message>
        <source>Reelkeep is bezig. Updates wachten tot de scan, voorbereiding of export klaar is.</source>
        <translation>Reelkeep は処理中です。アップデートはスキャン、準備、書き出しが終わるまで待機します。</translation>
    </message>
</context>
<context>
    <name>app::NetworkUpdaterController</name>
    <message>
        <source>Zoeken naar updates mislukte: de handtekening van het updatebericht klopt niet.</source>
        <translation>アップデートの確認に失敗しました: アップデート通知の署名が正しくありません。</translation>
    </message>
    <message>
        <source>Zoeken naar updates mislukte: het updatebericht is onleesbaar.</source>
        <translation>アップデートの確認に失敗しました: アップデート通知を読み取れません。</translation>
    </message>
</context>
<context>
    <name>app::UpdateDialogs</name>
    <message>
        <source>Software-update</source>
        <translation>ソフトウェアアップデート</translation>
    </message>
    <message>
        <source>Reelkeep %@ is beschikbaar. Wil je het installatiebestand downloaden?</source>
        <translation>Reelkeep %@ が利用可能です。インストールファイルをダウンロードしますか?</translation>
    </message>
    <message>
        <source>Downloaden</source>
        <translation>ダウンロード</translation>
    </message>
    <message>
        <source>Niet nu</source>
        <translation>今はしない</translation>
    </message>
    <message>
        <source>Je gebruikt de nieuwste versie van Reelkeep (%@).</source>
        <translation>Reelkeep の最新バージョン (%@) を使用しています。</translation>
    </message>
    <message>
        <source>De download begint zodra de scan, voorbereiding of export klaar is.</source>
        <translation>スキャン、準備、書き出しが終わり次第ダウンロードを開始します。</translation>
    </message>
    <message>
        <source>%@ staat in %@. Installeer het met het pakketinstallatieprogramma van je systeem.</source>
        <translation>%@ は %@ にあります。システムのパッケージインストーラでインストールしてください。</translation>
    </message>
    <message>
        <source>Toon in map</source>
        <translation>フォルダで表示</translation>
    </message>
</context>
<context>
    <name>app::DiskControl</name>
    <message>
        <source>Het systeem heeft uitwerpen niet bevestigd. Laat de schijf aangesloten en probeer opnieuw.</source>
        <translation>システムが取り出しを確認しませんでした。ディスクを接続したまま、もう一度お試しください。</translation>
    </message>
</context>
<context>
    <name>app::Following</name>
    <message>
        <source>Opname %@: %@</source>
        <translation>録画 %@：%@</translation>
    </message>
</context>
<context>
    <name>app::GroupExtractionFailure</name>
    <message>
        <source>Geannuleerd</source>
        <translation>キャンセル済み</translation>
    </message>
    <message>
        <source>Stoppen is niet bevestigd. De achtergrondopdracht kan nog actief zijn.</source>
        <translation>停止が確認されませんでした。バックグラウンドの処理がまだ実行中の可能性があります。</translation>
    </message>
</context>
<context>
    <name>app::SourceBlocksChanged</name>
    <message>
        <source>Een benodigd blok voor deze video is veranderd sinds de scan. Deze video is niet uitgelezen. Je kunt andere video's proberen; de scan blijft bewaard.</source>
        <translation>このビデオに必要なブロックがスキャン後に変更されました。このビデオは読み取られていません。他のビデオを試すことができます。スキャンは保持されます。</translation>
    </message>
</context>
<context>
    <name>app::PreviewVideoPlayer</name>
    <message>
        <source>Afspelen</source>
        <translation>再生</translation>
    </message>
    <message>
        <source>Pauzeren</source>
        <translation>一時停止</translation>
    </message>
</context>
<context>
    <name>app::FragmentMovieSheet</name>
    <message>
        <source>Sluiten</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Preview met watermerk · %@ · de preview speelt zonder geluid</source>
        <translation>透かし入りプレビュー · %@ · プレビューは音声なしで再生されます</translation>
    </message>
    <message>
        <source>Deze preview kan hier niet worden afgespeeld.</source>
        <translation>このプレビューはここでは再生できません。</translation>
    </message>
    <message>
        <source>De timing van de preview bevestigt de oorspronkelijke opnamesnelheid en volgorde niet.</source>
        <translation>プレビューのタイミングは、元の記録速度や順序を保証するものではありません。</translation>
    </message>
    <message>
        <source>%@. Een ProRes-export past dezelfde reparatie toe; BRAW bewaart de teruggehaalde RAW-beeldgegevens.</source>
        <translation>%@。ProRes 書き出しでも同じ修復が適用されます。BRAW は復元された RAW 画像データを保持します。</translation>
    </message>
</context>
<context>
    <name>app::SceneAnalysisIO</name>
    <message>
        <source>Mogelijk deel · speelt af op 50 fps · geen geluid</source>
        <translation>一部の可能性 · 50 fps で再生 · 音声なし</translation>
    </message>
</context>
<context>
    <name>app::preparation_rules</name>
    <message>
        <source>Opname %@: %@ beelden konden niet worden gelezen.</source>
        <translation>録画 %@：%@ フレームを読み取れませんでした。</translation>
    </message>
    <message>
        <source>Opname %@: %@ beeld kon niet worden gelezen.</source>
        <translation>録画 %@：%@ フレームを読み取れませんでした。</translation>
    </message>
</context>
<context>
    <name>app::preparation_texts</name>
    <message>
        <source>Een overzicht van je beelden maken: opname %@, %@ van %@…</source>
        <translation>映像の概要を作成中：録画 %@（%@ / %@）…</translation>
    </message>
    <message>
        <source>Beelden %@–%@ van %@ uit opname %@ lezen…</source>
        <translation>フレーム %@–%@（全 %@）を録画 %@ から読み込み中…</translation>
    </message>
    <message>
        <source>Opname %@ wordt voorbereid: beeld %@ van %@…</source>
        <translation>録画 %@ を準備中：フレーム %@ / %@…</translation>
    </message>
    <message>
        <source>Opname %@ wordt voorbereid…</source>
        <translation>録画 %@ を準備中…</translation>
    </message>
    <message>
        <source>De beelden van opname %@ worden gecontroleerd op schade en scènewissels…</source>
        <translation>録画 %@ のフレームに損傷やシーンの切り替わりがないか確認中…</translation>
    </message>
    <message>
        <source>Preview %@ van %@ voor opname %@ maken…</source>
        <translation>プレビュー %@ / %@ を作成中（録画 %@）…</translation>
    </message>
    <message>
        <source>Deze opname heeft ongeveer %@ GB vrije ruimte nodig om voor te bereiden. Maak ruimte vrij op de werkschijven en ga verder; je scan en bewaarde beelden blijven bewaard.</source>
        <translation>この録画の準備には約 %@ GB の空き容量が必要です。作業用ディスクの空き容量を確保して続行してください。スキャンと保存済みの映像はそのまま保持されます。</translation>
    </message>
</context>
<context>
    <name>app::FrameSampleStrip</name>
    <message>
        <source>%@ beelden uit deze opname, verspreid over haar lengte. Het exporteren bouwt de hele opname op.</source>
        <translation>この収録から全体にわたって抜き出した %@ 枚の画像。書き出しでは収録全体を再構築します。</translation>
    </message>
    <message>
        <source>%@ beelden uit dit bestand, verspreid over zijn lengte. Terugbrengen kopieert het hele bestand.</source>
        <translation>このファイルから全体にわたって抜き出した %@ 枚の画像。復元ではファイル全体をコピーします。</translation>
    </message>
</context>
<context>
    <name>app::FrameSamples::LoadFailure</name>
    <message>
        <source>Geannuleerd</source>
        <translation>キャンセル済み</translation>
    </message>
</context>
<context>
    <name>app::FrameSamples::NothingToShow</name>
    <message>
        <source>Van deze opname kan Reelkeep vooraf geen beelden tonen.</source>
        <translation>Reelkeep はこの収録の画像を事前に表示できません。</translation>
    </message>
</context>
<context>
    <name>app::reference_guidance</name>
    <message>
        <source>Op je schijf zoeken naar hele clips in de ontbrekende formaten…</source>
        <translation>不足しているフォーマットの完全なクリップをディスクで探しています…</translation>
    </message>
    <message>
        <source>Op je schijf zoeken naar hele clips om het geluid van deze opnamen van te leren…</source>
        <translation>これらの録画の音声を学ぶために、完全なクリップをディスクで探しています…</translation>
    </message>
    <message>
        <source>Een lange clip (%@) van je schijf kopiëren om er het formaat van te leren. Dit kan een paar minuten duren…</source>
        <translation>フォーマットを学ぶため、長いクリップ（%@）をディスクからコピーしています。数分かかることがあります…</translation>
    </message>
    <message>
        <source>Voor %@ × %@ is een passend referentieprofiel nodig. Kies een referentiemap om verder te gaan.</source>
        <translation>%@ × %@ には対応するリファレンスプロファイルが必要です。続けるにはリファレンスフォルダを選択してください。</translation>
    </message>
    <message>
        <source>Je schijf heeft geen hele clip die is opgenomen in %@ × %@, en die heeft deze opname nodig om te worden gelezen. Heb je een clip van dezelfde camera in dat formaat, kies dan de map ervan om verder te gaan.</source>
        <translation>ディスクに %@ × %@ で録画された完全なクリップがありませんが、この録画を読むにはそれが必要です。同じカメラでそのフォーマットのクリップがあれば、そのフォルダを選択して続けてください。</translation>
    </message>
    <message>
        <source>Je schijf heeft hele clips, maar alleen lange, en deze computer heeft te weinig vrije ruimte om er een te kopiëren en er het formaat van te leren: op de systeemschijf is even %@ nodig en er is %@ vrij. Maak daar ruimte vrij en ga verder. Of kies, als je een korte clip van dezelfde camera in %@ × %@ hebt, de map ervan om verder te gaan.</source>
        <translation>ディスクには完全なクリップがありますが長いものだけで、このコンピュータにはそれをコピーしてフォーマットを学ぶための空き容量が足りません。システムディスクに一時的に %@ が必要で、空きは %@ です。そこに空きを作って続けてください。または、同じカメラの %@ × %@ の短いクリップがあれば、そのフォルダを選択して続けてください。</translation>
    </message>
    <message>
        <source>Een paar seconden die je nu met dezelfde camera opneemt, in de resolutie van de verloren opname, zijn genoeg.</source>
        <translation>同じカメラで、失われた録画と同じ解像度で今撮影した数秒で十分です。</translation>
    </message>
</context>
<context>
    <name>app::RecordingOverview</name>
    <message>
        <source>De voorbeeldbeelden van deze opname konden niet worden geopend.</source>
        <translation>この録画のサンプル画像を開けませんでした。</translation>
    </message>
    <message>
        <source>Elk voorbeeldbeeld van deze opname ligt in een deel van de schijf dat na het zoeken is veranderd.</source>
        <translation>この録画のサンプル画像はすべて、検索後に変更されたディスクの部分にあります。</translation>
    </message>
</context>
<context>
    <name>app::SampleStrip</name>
    <message>
        <source>Nog geen voorbeeldbeelden</source>
        <translation>サンプル画像はまだありません</translation>
    </message>
    <message>
        <source>%@ voorbeeldbeeld van opname %@</source>
        <translation>%@ 枚のサンプル画像（録画 %@）</translation>
    </message>
    <message>
        <source>%@ voorbeeldbeelden van opname %@</source>
        <translation>%@ 枚のサンプル画像（録画 %@）</translation>
    </message>
</context>
<context>
    <name>app::AboutView</name>
    <message>
        <source>Camerabeelden terugvinden, bekijken en veilig herstellen. De bron blijft alleen-lezen; uitvoer wordt als nieuw bestand op een andere schijf opgeslagen.</source>
        <translation>カメラ映像を見つけ、確認し、安全に復元します。元のディスクは読み取り専用のまま、出力は別のディスクに新しいファイルとして保存されます。</translation>
    </message>
    <message>
        <source>Versie %@ · build %@</source>
        <translation>バージョン %@ · ビルド %@</translation>
    </message>
    <message>
        <source>Technische versiegegevens</source>
        <translation>技術的なバージョン情報</translation>
    </message>
    <message>
        <source>Niet geladen</source>
        <translation>未読み込み</translation>
    </message>
    <message>
        <source>Versie</source>
        <translation>バージョン</translation>
    </message>
    <message>
        <source>Build</source>
        <translation>ビルド</translation>
    </message>
    <message>
        <source>Engine SHA-256</source>
        <translation>エンジンの SHA-256</translation>
    </message>
    <message>
        <source>SDK-helper SHA-256</source>
        <translation>SDK ヘルパーの SHA-256</translation>
    </message>
    <message>
        <source>Engine-herkomst</source>
        <translation>エンジンの入手元</translation>
    </message>
    <message>
        <source>Open-sourcelicenties</source>
        <translation>オープンソースライセンス</translation>
    </message>
</context>
<context>
    <name>app::HelpView</name>
    <message>
        <source>Reelkeep Help</source>
        <translation>Reelkeep ヘルプ</translation>
    </message>
    <message>
        <source>Je schijf blijft zoals hij is</source>
        <translation>ディスクはそのまま保たれます</translation>
    </message>
    <message>
        <source>Wat je herstelt wordt als nieuw bestand naar een andere schijf geschreven. Bestaande bestanden worden nooit overschreven.</source>
        <translation>復元したものは新しいファイルとして別のディスクに書き込まれます。既存のファイルが上書きされることはありません。</translation>
    </message>
    <message>
        <source>Gebruik de schijf niet meer tot je klaar bent: alles wat erop wordt geschreven kan beeld overschrijven dat er nu nog staat.</source>
        <translation>作業が終わるまでそのディスクを使わないでください。書き込まれたものが、まだ残っている映像を上書きするおそれがあります。</translation>
    </message>
    <message>
        <source>De eerste keer</source>
        <translation>初めて使うとき</translation>
    </message>
    <message>
        <source>Zo werkt het</source>
        <translation>使い方</translation>
    </message>
    <message>
        <source>Kies de schijf waarop je beelden stonden en laat Reelkeep zoeken. Het leest de hele schijf één keer; bij een grote schijf duurt dat uren. Je kunt stoppen en later verdergaan.</source>
        <translation>映像が入っていたディスクを選び、Reelkeep に検索させます。ディスク全体を一度だけ読み取ります。大きなディスクでは数時間かかります。途中で止めて、後で再開できます。</translation>
    </message>
    <message>
        <source>Je ziet één lijst met wat terug kan: bestanden die nog heel zijn, en opnamen die beeld voor beeld worden herbouwd. Waar dat kan, bekijk je ze eerst.</source>
        <translation>戻せるものが 1 つのリストに表示されます。まだ無傷のファイルと、フレームごとに再構築される録画です。可能な場合は、先に内容を確認できます。</translation>
    </message>
    <message>
        <source>Kies wat je wilt en haal het terug, naar een andere schijf met genoeg vrije ruimte. Nooit naar de schijf waarvan je herstelt.</source>
        <translation>必要なものを選んで、十分な空き容量のある別のディスクに戻します。復元元のディスクには決して戻さないでください。</translation>
    </message>
    <message>
        <source>Speel daarna af wat belangrijk is, van begin tot eind.</source>
        <translation>その後、大切なものを最初から最後まで再生してください。</translation>
    </message>
    <message>
        <source>Wat een resultaat betekent</source>
        <translation>結果の意味</translation>
    </message>
    <message>
        <source>Gevonden: de scan herkent beeld op de schijf. Het is daarmee nog niet hersteld.</source>
        <translation>検出: スキャンがディスク上の映像を認識しました。まだ復元されたわけではありません。</translation>
    </message>
    <message>
        <source>Preview: beelden ervan zijn gedecodeerd en je kunt ze bekijken. Andere beelden kunnen nog ontbreken of beschadigd zijn.</source>
        <translation>プレビュー: 一部のフレームがデコードされ、見ることができます。他のフレームはまだ欠けているか、破損している可能性があります。</translation>
    </message>
    <message>
        <source>Teruggehaald: er is een nieuw bestand geschreven en gecontroleerd. Dat bewijst niet dat elk beeld afspeelt; speel belangrijke opnamen daarom helemaal af.</source>
        <translation>復元済み: 新しいファイルが書き込まれ、検査されました。すべてのフレームが再生できることの証明ではないため、大切な録画は最後まで再生してください。</translation>
    </message>
    <message>
        <source>Formaten en grenzen</source>
        <translation>形式と制限</translation>
    </message>
    <message>
        <source>Bestanden die nog heel zijn, komen terug zoals ze waren: in hun eigen formaat, met geluid en mappen, zonder omzetten.</source>
        <translation>まだ無傷のファイルは、元のまま戻ります。元の形式で、音声とフォルダも含め、変換なしで戻ります。</translation>
    </message>
    <message>
        <source>Beschadigde opnamen worden beeld voor beeld herbouwd: Blackmagic RAW, ProRes, H.264, H.265, MPEG-2, RED, Canon RAW en Nikon RAW. Een herbouwde opname komt naast een exacte kopie van wat er op de schijf stond. Blackmagic RAW komt terug in stukken, zonder de stukken die te zwaar beschadigd zijn.</source>
        <translation>破損した録画はフレームごとに再構築されます: Blackmagic RAW、ProRes、H.264、H.265、MPEG-2、RED、Canon RAW、Nikon RAW。再構築された録画には、ディスク上にあったものの正確なコピーが添えられます。Blackmagic RAW は分割して戻り、損傷がひどすぎる部分は含まれません。</translation>
    </message>
    <message>
        <source>Geluid komt mee waar het nog op de schijf staat. Beeld dat ontbreekt, wordt opgevuld met het beeld ervoor of weggelaten; het resultaat zegt wat er is gebeurd.</source>
        <translation>音声は、ディスク上に残っている範囲で一緒に戻ります。欠けたフレームは直前のフレームで埋めるか省略され、何が起きたかは結果に記されます。</translation>
    </message>
    <message>
        <source>Mist een opname het deel dat zegt hoe de camera was ingesteld, dan is een hele opname van dezelfde camera met dezelfde instellingen nodig. Staat die niet op de schijf, kies dan een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf.</source>
        <translation>録画にカメラの設定を示す部分が欠けている場合は、同じカメラ・同じ設定で撮った完全な録画が必要です。ディスク上にない場合は、ディスクの横のメニューにある「同じカメラの完全な録画を選択…」から、そのような録画のあるフォルダを選んでください。</translation>
    </message>
    <message>
        <source>Alleen voor Blackmagic RAW is de gratis software Blackmagic RAW van Blackmagic Design nodig, versie %@. Reelkeep zegt het als een schijf zulke opnamen heeft en de software ontbreekt.</source>
        <translation>Blackmagic RAW にのみ、Blackmagic Design の無料ソフトウェア Blackmagic RAW(バージョン %@)が必要です。ディスクにそのような録画があってソフトウェアがない場合は、Reelkeep がお知らせします。</translation>
    </message>
    <message>
        <source>Beeld dat is overschreven is weg. Geen enkel programma haalt dat terug. Daarom zie je eerst wat er is gevonden.</source>
        <translation>上書きされた映像は失われています。どのプログラムでも取り戻せません。そのため、まず何が見つかったかが表示されます。</translation>
    </message>
    <message>
        <source>Nieuwe versies installeer je vanuit het programma. Tijdens een scan, voorbereiding of export wordt niets gezocht of geïnstalleerd.</source>
        <translation>新しいバージョンはプログラム内からインストールします。スキャン、準備、書き出しの間は、検索もインストールも行われません。</translation>
    </message>
    <message>
        <source>Verwijderen en bijwerken</source>
        <translation>削除と更新</translation>
    </message>
    <message>
        <source>Installeer Reelkeep als beheerder in %@ en open het daar. Staat het ergens anders, dan biedt het aan zichzelf daarheen te kopiëren.</source>
        <translation>管理者として Reelkeep を %@ にインストールし、そこから開いてください。別の場所にある場合は、そこへ自身をコピーすることを提案します。</translation>
    </message>
    <message>
        <source>Linux kent geen toestemming per programma om schijven te lezen: de systeemhelper leest ze als root. Heeft een beheerder zijn dienst in systemd van schijven afgeschermd, dan wijst Reelkeep je de weg.</source>
        <translation>Linux にはプログラムごとのディスク読み取り許可はありません：システムヘルパーは root としてディスクを読みます。管理者が systemd でそのサービスをディスクから遮断している場合は、Reelkeep が方法を案内します。</translation>
    </message>
    <message>
        <source>Onder Instellingen verwijder je Reelkeep van deze computer, met de systeemhelper en de opgeslagen scans. Je geëxporteerde bestanden en je werkmap blijven staan.</source>
        <translation>設定から、システムヘルパーと保存したスキャンとともに Reelkeep をこのコンピュータから削除できます。書き出したファイルと作業フォルダは残ります。</translation>
    </message>
    <message>
        <source>Reelkeep leest de schijf waarvan je herstelt en verandert er niets aan. Een schijf die het beschermt wordt alleen-lezen geopend, zodat ook Linux er niets op schrijft.</source>
        <translation>Reelkeep は復元元のディスクを読み取るだけで、何も変更しません。保護しているディスクは読み取り専用で開かれるため、Linux も何も書き込みません。</translation>
    </message>
    <message>
        <source>Reelkeep registreert een systeemhelper bij systemd, die je schijf alleen-lezen opent. pkexec vraagt daarvoor om het wachtwoord van een beheerder. Ontbreekt pkexec, dan toont Reelkeep het commando dat een beheerder als root in een terminal uitvoert.</source>
        <translation>Reelkeep は、ディスクを読み取り専用で開くシステムヘルパーを systemd に登録します。その際、pkexec が管理者のパスワードを求めます。pkexec がない場合は、管理者がターミナルで root として実行するコマンドを Reelkeep が表示します。</translation>
    </message>
    <message>
        <source>Sluit je schijf pas aan als Reelkeep zegt dat het kan. Dan opent het hem alleen-lezen, zodat Linux er niets op schrijft.</source>
        <translation>Reelkeep が接続してよいと伝えてからディスクを接続してください。そうすれば読み取り専用で開かれ、Linux は何も書き込みません。</translation>
    </message>
    <message>
        <source>Ben je klaar, kies dan ‘Schijf veilig uitwerpen’. Reelkeep werpt de schijf uit met udisks2 (udisksctl, uit het pakket udisks2), namens jou en zonder wachtwoord; daarna kun je hem loskoppelen.</source>
        <translation>終わったら「ディスクを安全に取り出す」を選んでください。Reelkeep は udisks2（udisks2 パッケージの udisksctl）で、あなたとしてパスワードなしでディスクを取り出します。その後、取り外せます。</translation>
    </message>
</context>
<context>
    <name>app::SettingsView</name>
    <message>
        <source>Werkmap</source>
        <translation>作業フォルダ</translation>
    </message>
    <message>
        <source>Kies werkmap…</source>
        <translation>作業フォルダを選択…</translation>
    </message>
    <message>
        <source>Reelkeep bewaart zijn werkbestanden en herstelresultaten onder deze map. Aan de schijf waarvan je herstelt verandert niets.</source>
        <translation>Reelkeep は作業ファイルと復元結果をこのフォルダに保存します。復元元のディスクは一切変更されません。</translation>
    </message>
    <message>
        <source>Systeemhelper</source>
        <translation>システムヘルパー</translation>
    </message>
    <message>
        <source>Registreer systeemhelper</source>
        <translation>システムヘルパーを登録</translation>
    </message>
    <message>
        <source>Deze build staat geen helperregistratie toe.</source>
        <translation>このビルドではヘルパーを登録できません。</translation>
    </message>
    <message>
        <source>Toon in bestandsbeheer</source>
        <translation>ファイルマネージャーで表示</translation>
    </message>
    <message>
        <source>Zet systeemhelper aan</source>
        <translation>システムヘルパーをオンにする</translation>
    </message>
    <message>
        <source>Open werkmap</source>
        <translation>作業フォルダを開く</translation>
    </message>
</context>
<context>
    <name>app::braw_export_texts</name>
    <message>
        <source>Bereid deze beelden opnieuw voor voordat je BRAW exporteert. De bewaarde keuze moet exact tegen de bronbeelden worden gecontroleerd.</source>
        <translation>BRAW を書き出す前に、この映像をもう一度準備してください。保存された選択内容を元のフレームと正確に照合する必要があります。</translation>
    </message>
    <message>
        <source>Er is niet genoeg vrije ruimte voor de BRAW-export. Maak ruimte vrij of kies een andere bestemming en probeer het opnieuw.</source>
        <translation>BRAW の書き出しに必要な空き容量が足りません。容量を空けるか別の保存先を選んで、もう一度お試しください。</translation>
    </message>
    <message>
        <source>Sommige teruggehaalde RAW-beelden kunnen niet worden gelezen. Deze BRAW-export is niet opgeslagen. Probeer de gerepareerde ProRes-export.</source>
        <translation>復元した RAW フレームの一部を読み取れません。この BRAW の書き出しは保存されていません。修復済み ProRes の書き出しをお試しください。</translation>
    </message>
    <message>
        <source>BRAW-deel %@ van %@ lezen: beeld %@ van %@…</source>
        <translation>BRAW パート %@/%@ を読み込み中：フレーム %@/%@…</translation>
    </message>
    <message>
        <source>BRAW-deel %@ van %@ controleren: beeld %@ van %@…</source>
        <translation>BRAW パート %@/%@ を確認中：フレーム %@/%@…</translation>
    </message>
</context>
<context>
    <name>app::SimplePreviewGallery</name>
    <message>
        <source>Beeld %@</source>
        <translation>フレーム %@</translation>
    </message>
    <message>
        <source>Steekproef %@ van %@</source>
        <translation>サンプル %@/%@</translation>
    </message>
    <message>
        <source>Video %@</source>
        <translation>ビデオ %@</translation>
    </message>
    <message>
        <source>Sluiten</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Voorbeeld laden…</source>
        <translation>プレビューを読み込んでいます…</translation>
    </message>
    <message>
        <source>Maak voorbeeld</source>
        <translation>プレビューを作成</translation>
    </message>
    <message>
        <source>Klein voorbeeldfilmpje met watermerk</source>
        <translation>透かし入りの小さなプレビュームービー</translation>
    </message>
    <message>
        <source>Een reeks gevonden steekproeven; dit is geen doorlopend herstelde video.</source>
        <translation>見つかったサンプルの連続表示です。連続して復元されたビデオではありません。</translation>
    </message>
    <message>
        <source>Vorig beeld</source>
        <translation>前のフレーム</translation>
    </message>
    <message>
        <source>Volgend beeld</source>
        <translation>次のフレーム</translation>
    </message>
    <message>
        <source>Deze beelden zijn steekproeven, geen volledige afspeelcontrole.</source>
        <translation>これらのフレームはサンプルであり、完全な再生チェックではありません。</translation>
    </message>
    <message>
        <source>Alleen beeld · geen audio</source>
        <translation>映像のみ · 音声なし</translation>
    </message>
    <message>
        <source>Geen voorbeeld beschikbaar.</source>
        <translation>プレビューはありません。</translation>
    </message>
    <message>
        <source>%@ van %@ steekproeven beschikbaar</source>
        <translation>%@/%@ 件のサンプルが利用可能</translation>
    </message>
</context>
<context>
    <name>app::CopiedCategory</name>
    <message>
        <source>Alles</source>
        <translation>すべて</translation>
    </message>
    <message>
        <source>Geen</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>%@ bestand</source>
        <translation>%@ 個のファイル</translation>
    </message>
    <message>
        <source>%@ bestanden</source>
        <translation>%@ 個のファイル</translation>
    </message>
    <message>
        <source>%@ gekozen</source>
        <translation>%@ 件選択</translation>
    </message>
</context>
<context>
    <name>app::CopiedGroup</name>
    <message>
        <source>Teruggekopieerd zoals ze waren</source>
        <translation>元のままコピーして戻す</translation>
    </message>
    <message>
        <source>Hele bestanden in hun eigen formaat, met hun geluid en mappen. Zonder limiet.</source>
        <translation>元の形式のままのファイル全体。音声とフォルダーも含みます。上限はありません。</translation>
    </message>
    <message>
        <source>%@ opname kon niet worden beoordeeld in de tijd die de lijst neemt. Ze wordt teruggekopieerd zoals ze is: of ze opent, is niet bekend, en als ze beschadigd is, wordt ze niet herbouwd.</source>
        <translation>%@ 件の収録はリストの作成時間内に判定できませんでした。そのままコピーされます。開けるかどうかは不明で、破損していても再構築されません。</translation>
    </message>
    <message>
        <source>%@ opnamen konden niet worden beoordeeld in de tijd die de lijst neemt. Ze worden teruggekopieerd zoals ze zijn: of ze openen, is niet bekend, en een beschadigde ertussen wordt niet herbouwd.</source>
        <translation>%@ 件の収録はリストの作成時間内に判定できませんでした。そのままコピーされます。開けるかどうかは不明で、破損したものは再構築されません。</translation>
    </message>
</context>
<context>
    <name>app::FindingsListModel</name>
    <message>
        <source>Toon meer</source>
        <translation>さらに表示</translation>
    </message>
    <message>
        <source>Selecteer bestand %@</source>
        <translation>ファイル %@ を選択</translation>
    </message>
</context>
<context>
    <name>app::GroupHeader</name>
    <message>
        <source>Alles</source>
        <translation>すべて</translation>
    </message>
    <message>
        <source>Geen</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>%@ van %@ gekozen</source>
        <translation>%@ / %@ 件選択</translation>
    </message>
</context>
<context>
    <name>app::RecoveryBar</name>
    <message>
        <source>Opslaan in</source>
        <translation>保存先</translation>
    </message>
    <message>
        <source>Kies…</source>
        <translation>選択…</translation>
    </message>
    <message>
        <source>Nog niets om te kiezen. Wat de zoektocht vindt, kun je hier kiezen.</source>
        <translation>まだ選べるものはありません。検索で見つかったものをここで選べます。</translation>
    </message>
    <message>
        <source>Kies wat je wilt terughalen.</source>
        <translation>取り戻したいものを選んでください。</translation>
    </message>
    <message>
        <source>%@ bestand om terug te kopiëren · %@</source>
        <translation>コピーして戻すファイル %@ 個 · %@</translation>
    </message>
    <message>
        <source>%@ bestanden om terug te kopiëren · %@</source>
        <translation>コピーして戻すファイル %@ 個 · %@</translation>
    </message>
    <message>
        <source>%@ opname om te herbouwen · %@ aan beeld</source>
        <translation>再構築する収録 %@ 件 · 映像 %@</translation>
    </message>
    <message>
        <source>%@ opnamen om te herbouwen · %@ aan beeld</source>
        <translation>再構築する収録 %@ 件 · 映像 %@</translation>
    </message>
    <message>
        <source>Een map op een andere schijf</source>
        <translation>別のディスク上のフォルダー</translation>
    </message>
    <message>
        <source>Terughalen…</source>
        <translation>取り戻す…</translation>
    </message>
    <message>
        <source>%@ onderdeel terughalen…</source>
        <translation>%@ 項目を取り戻す…</translation>
    </message>
    <message>
        <source>%@ onderdelen terughalen…</source>
        <translation>%@ 項目を取り戻す…</translation>
    </message>
</context>
<context>
    <name>app::fragment_export_texts</name>
    <message>
        <source>Kies een map op een andere schijf voor je delen</source>
        <translation>クリップの保存先として別のディスク上のフォルダを選択してください</translation>
    </message>
    <message>
        <source>Blackmagic RAW herbouwen: %@ van %@…</source>
        <translation>Blackmagic RAW を再構築中: %@ / %@…</translation>
    </message>
    <message>
        <source>%@ Blackmagic RAW-opname is herbouwd en zonder watermerk bewaard.</source>
        <translation>%@ 件の Blackmagic RAW 収録を再構築し、透かしなしで保存しました。</translation>
    </message>
    <message>
        <source>%@ Blackmagic RAW-opnamen zijn herbouwd en zonder watermerk bewaard.</source>
        <translation>%@ 件の Blackmagic RAW 収録を再構築し、透かしなしで保存しました。</translation>
    </message>
    <message>
        <source>Alleen beeld: een ProRes-kopie bevat geen geluid.</source>
        <translation>映像のみ: ProRes コピーには音声が含まれません。</translation>
    </message>
    <message>
        <source>Het herbouwen van Blackmagic RAW is gestopt. Wat klaar was, blijft bewaard.</source>
        <translation>Blackmagic RAW の再構築を中止しました。完了した分は保存されています。</translation>
    </message>
    <message>
        <source>Het herbouwen van Blackmagic RAW is mislukt: %@. Wat klaar was, blijft bewaard.</source>
        <translation>Blackmagic RAW の再構築に失敗しました: %@。完了した分は保存されています。</translation>
    </message>
    <message>
        <source>Het referentieprofiel van deze preview is niet beschikbaar. Kies dezelfde referentiemap en probeer het opnieuw.</source>
        <translation>このプレビューの参照プロファイルを利用できません。同じ参照フォルダを選択して、もう一度お試しください。</translation>
    </message>
</context>
<context>
    <name>app::movie_picture_texts</name>
    <message>
        <source>Blackmagic RAW herbouwen: %@ van %@, beeld %@ van %@…</source>
        <translation>Blackmagic RAW を再構築中: %@ / %@、フレーム %@ / %@…</translation>
    </message>
</context>
<context>
    <name>app::PhysicalDeviceSelectionView</name>
    <message>
        <source>Gevonden schijf</source>
        <translation>見つかったディスク</translation>
    </message>
    <message>
        <source>Geen externe schijf gevonden</source>
        <translation>外部ディスクが見つかりません</translation>
    </message>
    <message>
        <source>Sluit de schijf aan en kies Vernieuw.</source>
        <translation>ディスクを接続して「更新」を選んでください。</translation>
    </message>
    <message>
        <source>Veilige systeemtoegang is klaar</source>
        <translation>安全なシステムアクセスの準備ができました</translation>
    </message>
    <message>
        <source>Geef toestemming</source>
        <translation>許可する</translation>
    </message>
    <message>
        <source>Systeemtoegang wordt automatisch voorbereid</source>
        <translation>システムアクセスを自動的に準備しています</translation>
    </message>
    <message>
        <source>Met Start veilige scan wordt de schijf automatisch gecontroleerd, tijdelijk ontkoppeld en uitsluitend read-only gelezen. De bron wordt nooit gewijzigd.</source>
        <translation>「安全なスキャンを開始」を選ぶと、ディスクは自動的に確認され、一時的にアンマウントされ、読み取り専用でのみ読み込まれます。ソースが変更されることはありません。</translation>
    </message>
    <message>
        <source>Fysieke scanjobs</source>
        <translation>物理スキャンジョブ</translation>
    </message>
    <message>
        <source>Vernieuw</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Kies de schijf die je wilt scannen.</source>
        <translation>スキャンするディスクを選んでください。</translation>
    </message>
    <message>
        <source>Eenmalig het wachtwoord van een beheerder is nodig (pkexec)</source>
        <translation>管理者のパスワードが一度必要です（pkexec）</translation>
    </message>
</context>
<context>
    <name>app::PhysicalExtractionCard</name>
    <message>
        <source>Toon bewijs</source>
        <translation>証拠を表示</translation>
    </message>
    <message>
        <source>Maak BRAW + preview</source>
        <translation>BRAW とプレビューを作成</translation>
    </message>
    <message>
        <source>Video-only BRAW opgebouwd</source>
        <translation>映像のみの BRAW を作成しました</translation>
    </message>
    <message>
        <source>Toon herstelde BRAW</source>
        <translation>復元した BRAW を表示</translation>
    </message>
    <message>
        <source>Toon previewbestanden</source>
        <translation>プレビューファイルを表示</translation>
    </message>
    <message>
        <source>Groep #%@ · %@</source>
        <translation>グループ #%@ · %@</translation>
    </message>
    <message>
        <source>%@ frames · %@ · %@</source>
        <translation>%@ フレーム · %@ · %@</translation>
    </message>
    <message>
        <source>SHA-256 %@</source>
        <translation>SHA-256: %@</translation>
    </message>
</context>
<context>
    <name>app::PhysicalGroupList</name>
    <message>
        <source>Groep #%@ · %@ × %@</source>
        <translation>グループ #%@ · %@ × %@</translation>
    </message>
    <message>
        <source>%@ frames · %@ · %@</source>
        <translation>%@ フレーム · %@ · %@</translation>
    </message>
    <message>
        <source>Kies</source>
        <translation>選択</translation>
    </message>
    <message>
        <source>Gekozen</source>
        <translation>選択済み</translation>
    </message>
    <message>
        <source>Gevonden videogroepen</source>
        <translation>見つかったビデオグループ</translation>
    </message>
</context>
<context>
    <name>app::PhysicalScanJobView</name>
    <message>
        <source>Gelezen in deze doorgang</source>
        <translation>このパスで読み取り済み</translation>
    </message>
    <message>
        <source>Alleen de 128 grootste groepen worden in deze eerste GUI-laag getoond.</source>
        <translation>この最初の表示には大きい順に 128 グループだけが表示されます。</translation>
    </message>
    <message>
        <source>Exact framebewijs; nog niet afspeelbaar</source>
        <translation>正確なフレームの証拠。まだ再生できません</translation>
    </message>
    <message>
        <source>Extracties</source>
        <translation>抽出</translation>
    </message>
    <message>
        <source>Annuleer</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Hervat vanaf checkpoint</source>
        <translation>チェックポイントから再開</translation>
    </message>
    <message>
        <source>Checkpoint bewaard</source>
        <translation>チェックポイントを保存済み</translation>
    </message>
    <message>
        <source>Scan %@</source>
        <translation>スキャン %@</translation>
    </message>
    <message>
        <source>%@ geldige frames · %@ afgewezen · %@ fysieke groepen</source>
        <translation>有効なフレーム %@ · 却下 %@ · 物理グループ %@</translation>
    </message>
    <message>
        <source>Gevonden video’s (%@)</source>
        <translation>見つかったビデオ (%@)</translation>
    </message>
    <message>
        <source>Extraheer groep #%@ veilig</source>
        <translation>グループ #%@ を安全に抽出</translation>
    </message>
</context>
<context>
    <name>app::PreviewPictureArea</name>
    <message>
        <source>Previewbeeld ontbreekt</source>
        <translation>プレビュー画像がありません</translation>
    </message>
    <message>
        <source>%@ / %@</source>
        <translation>%@ / %@</translation>
    </message>
    <message>
        <source>Watermerkpreview beeld %@ van %@</source>
        <translation>透かし入りプレビュー 画像 %@ / %@</translation>
    </message>
</context>
<context>
    <name>app::WatermarkedPreviewPlayer</name>
    <message>
        <source>Watermerkpreview</source>
        <translation>透かし入りプレビュー</translation>
    </message>
    <message>
        <source>%@ beelden · zonder audio</source>
        <translation>%@ 枚 · 音声なし</translation>
    </message>
    <message>
        <source>Dit is een verspreide, afgeleide preview. Het watermerk is permanent in ieder beeld gebrand; audio en niet-getoonde frames zijn niet beoordeeld.</source>
        <translation>これは間引かれた派生プレビューです。透かしはすべての画像に恒久的に焼き込まれています。音声と表示されないフレームは評価されていません。</translation>
    </message>
</context>
<context>
    <name>app::SearchStepRow</name>
    <message>
        <source>gestopt</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>bezig</source>
        <translation>実行中</translation>
    </message>
    <message>
        <source>wacht</source>
        <translation>待機中</translation>
    </message>
    <message>
        <source>klaar</source>
        <translation>完了</translation>
    </message>
    <message>
        <source>%@: %@, %@</source>
        <translation>%@：%@、%@</translation>
    </message>
</context>
<context>
    <name>app::LongTaskPowerNotice</name>
    <message>
        <source>Je computer werkt op de batterij. Sluit de lader aan en houd het deksel open: met het deksel dicht pauzeert het werk tot de computer weer wakker wordt.</source>
        <translation>コンピュータがバッテリーで動作しています。充電器を接続し、蓋を開けたままにしてください。蓋を閉じると、コンピュータが再び起動するまで作業が一時停止します。</translation>
    </message>
</context>
<context>
    <name>app::SearchProgressCard</name>
    <message>
        <source>Deze schijf wordt doorzocht</source>
        <translation>このディスクを検索しています</translation>
    </message>
    <message>
        <source>Wat er gevonden wordt, komt in de lijst hieronder. Je kunt al bestanden terughalen terwijl er gezocht wordt.</source>
        <translation>見つかったものは下のリストに表示されます。検索中でもファイルを復元できます。</translation>
    </message>
    <message>
        <source>Stop voorlopig</source>
        <translation>いったん停止</translation>
    </message>
    <message>
        <source>Het zoeken stopte voordat de hele schijf was gelezen</source>
        <translation>ディスク全体を読み取る前に検索が停止しました</translation>
    </message>
    <message>
        <source>Probeer het opnieuw</source>
        <translation>再試行</translation>
    </message>
    <message>
        <source>Het zoeken is stilgezet voordat de hele schijf was gelezen</source>
        <translation>ディスク全体を読み取る前に検索を一時停止しました</translation>
    </message>
    <message>
        <source>Opnamen die hun naam kwijt zijn, kunnen nog ontbreken. Doorgaan controleert eerst wat al gelezen was.</source>
        <translation>名前を失った収録がまだ見つかっていない可能性があります。続行すると、まず読み取り済みの部分を確認します。</translation>
    </message>
    <message>
        <source>Ga door</source>
        <translation>続行</translation>
    </message>
    <message>
        <source>Alleen de namen op deze schijf zijn gelezen</source>
        <translation>このディスク上の名前だけを読み取りました</translation>
    </message>
    <message>
        <source>Lees de hele schijf één keer om opnamen te vinden die hun naam kwijt zijn. Bij een schijf van 1 TB kan dat een paar uur duren.</source>
        <translation>名前を失った収録を見つけるには、ディスク全体を一度読み取ってください。1 TBのディスクでは数時間かかることがあります。</translation>
    </message>
    <message>
        <source>Lees de hele schijf</source>
        <translation>ディスク全体を読み取る</translation>
    </message>
    <message>
        <source>Op deze schijf staat meer dan één zoektocht kon opsommen</source>
        <translation>このディスクには1回の検索で一覧にできる以上のものがあります</translation>
    </message>
    <message>
        <source>Ga door om de opnamen te vinden die nog ontbreken.</source>
        <translation>続行して、まだ見つかっていない収録を探してください。</translation>
    </message>
    <message>
        <source>De namen op deze schijf moeten opnieuw worden gelezen</source>
        <translation>このディスク上の名前をもう一度読み取る必要があります</translation>
    </message>
    <message>
        <source>Reelkeep bewaart ze tot de computer opnieuw opstart. Het lezen ervan duurt ongeveer een minuut.</source>
        <translation>Reelkeepはコンピュータが再起動するまでそれらを保持します。読み取りには約1分かかります。</translation>
    </message>
    <message>
        <source>Lees ze opnieuw</source>
        <translation>もう一度読み取る</translation>
    </message>
    <message>
        <source>Er is nog niet gezocht naar bestanden die hun naam kwijt zijn</source>
        <translation>名前を失ったファイルはまだ検索していません</translation>
    </message>
    <message>
        <source>Reelkeep zoekt ze op de plekken die het lezen van de schijf heeft gevonden.</source>
        <translation>Reelkeepは、ディスクの読み取りで見つかった場所を検索します。</translation>
    </message>
    <message>
        <source>Zoek ze</source>
        <translation>検索する</translation>
    </message>
    <message>
        <source>Wachten op je schijf…</source>
        <translation>ディスクを待っています…</translation>
    </message>
    <message>
        <source>Het gaat vanzelf verder als de schijf terug is.</source>
        <translation>ディスクが戻ると自動的に再開します。</translation>
    </message>
    <message>
        <source>Stop met wachten</source>
        <translation>待つのをやめる</translation>
    </message>
    <message>
        <source>Je Blackmagic RAW-opnamen worden klaargemaakt</source>
        <translation>Blackmagic RAW収録を準備しています</translation>
    </message>
    <message>
        <source>Elke opname verschijnt in de lijst zodra ze klaar is, en kan dan worden gekozen.</source>
        <translation>各収録は準備ができ次第リストに表示され、選択できるようになります。</translation>
    </message>
    <message>
        <source>Pauzeer</source>
        <translation>一時停止</translation>
    </message>
    <message>
        <source>Blackmagic RAW-opnamen wachten om te worden klaargemaakt</source>
        <translation>Blackmagic RAW収録が準備を待っています</translation>
    </message>
    <message>
        <source>Ze kunnen worden gekozen zodra hun beelden zijn gelezen.</source>
        <translation>フレームを読み取り次第、選択できるようになります。</translation>
    </message>
    <message>
        <source>%@ Blackmagic RAW-opname kon niet worden klaargemaakt</source>
        <translation>%@件のBlackmagic RAW収録を準備できませんでした</translation>
    </message>
    <message>
        <source>%@ Blackmagic RAW-opnamen konden niet worden klaargemaakt</source>
        <translation>%@件のBlackmagic RAW収録を準備できませんでした</translation>
    </message>
    <message>
        <source>Een Blackmagic RAW-opname wordt gelezen met een hele opname van dezelfde camera. Kies een map waar er een in staat, of probeer het opnieuw.</source>
        <translation>Blackmagic RAW収録は、同じカメラの完全な収録を使って読み取ります。それが入っているフォルダを選ぶか、もう一度お試しください。</translation>
    </message>
    <message>
        <source>Kies een map…</source>
        <translation>フォルダを選択…</translation>
    </message>
</context>
<context>
    <name>app::RecoveryListView</name>
    <message>
        <source>Probeer het opnieuw</source>
        <translation>再試行</translation>
    </message>
    <message>
        <source>Wat terug kan</source>
        <translation>復元できるもの</translation>
    </message>
    <message>
        <source>Kies wat je wilt. Alles wordt op een andere schijf bewaard, nooit op deze.</source>
        <translation>必要なものを選んでください。すべて別のディスクに保存され、このディスクには保存されません。</translation>
    </message>
    <message>
        <source>De lijst van deze schijf kon niet worden gelezen.</source>
        <translation>このディスクのリストを読み取れませんでした。</translation>
    </message>
    <message>
        <source>Lees de lijst opnieuw</source>
        <translation>リストをもう一度読み取る</translation>
    </message>
    <message>
        <source>Er kon niet worden gezocht naar bestanden die hun naam kwijt zijn.</source>
        <translation>名前を失ったファイルを検索できませんでした。</translation>
    </message>
    <message>
        <source>Nog niets gevonden. Wat de zoektocht vindt, verschijnt hier.</source>
        <translation>まだ何も見つかっていません。検索で見つかったものはここに表示されます。</translation>
    </message>
    <message>
        <source>Op deze schijf is niets gevonden dat terug kan.</source>
        <translation>このディスクには復元できるものが見つかりませんでした。</translation>
    </message>
</context>
<context>
    <name>app::ReadOnlyDrivesNotice</name>
    <message>
        <source>%@ is aangesloten terwijl Reelkeep zoekt, en daarom alleen-lezen gekoppeld: zo komt er niets op. Wil je daar opslaan wat terugkomt, geef hem dan vrij. Na het zoeken wordt hij vanzelf weer gewoon gekoppeld.</source>
        <translation>%@ はReelkeepの検索中に接続されたため、読み取り専用でマウントされています。これにより何も書き込まれません。復元したものをそこに保存したい場合は、解放してください。検索後は自動的に通常どおりマウントされます。</translation>
    </message>
    <message>
        <source>Vrijgeven om op te slaan</source>
        <translation>保存用に解放</translation>
    </message>
</context>
<context>
    <name>app::RebuiltGroup</name>
    <message>
        <source>Beeld voor beeld herbouwd</source>
        <translation>フレームごとに再構築</translation>
    </message>
    <message>
        <source>Reelkeep kan geen RED-, Canon RAW- of Nikon RAW-opnamen afspelen. Hun beelden worden hier niet getoond, en een herbouwd bestand wordt niet afgespeeld om het te controleren: open het daarna in de software van de cameramaker of in DaVinci Resolve.</source>
        <translation>Reelkeep は RED、Canon RAW、Nikon RAW の収録を再生できません。これらのフレームはここに表示されず、再構築したファイルも確認のために再生されません。あとでカメラメーカーのソフトウェアか DaVinci Resolve で開いてください。</translation>
    </message>
    <message>
        <source>Blackmagic RAW komt terug als</source>
        <translation>Blackmagic RAW の戻り形式</translation>
    </message>
    <message>
        <source>Oorspronkelijk formaat · BRAW (.braw)</source>
        <translation>元の形式 · BRAW (.braw)</translation>
    </message>
    <message>
        <source>Gerepareerde video · ProRes 422 (.mov)</source>
        <translation>修復済みビデオ · ProRes 422 (.mov)</translation>
    </message>
    <message>
        <source>Een bestand in het oorspronkelijke formaat bewaart elk beeld zoals het op de schijf staat: schade die deze previews opvullen met beelden ernaast, zit er nog in. Kies Gerepareerde video voor het beeld zoals je het hier ziet.</source>
        <translation>元の形式のファイルは、すべてのフレームをディスク上のまま保ちます。これらのプレビューが隣のフレームで埋めている損傷は残ったままです。ここで見ているとおりの映像にするには「修復済みビデオ」を選んでください。</translation>
    </message>
    <message>
        <source>Beschadigde opnamen. Reelkeep maakt een nieuw bestand van elk beeld dat nog te lezen is. Waar beelden te zien zijn, bekijk ze voordat je kiest.</source>
        <translation>損傷した収録です。Reelkeep はまだ読めるフレームごとに新しいファイルを作ります。フレームが見られるものは、選ぶ前に確認してください。</translation>
    </message>
    <message>
        <source>Beschadigde opnamen. Reelkeep maakt een nieuw bestand van elk beeld dat nog te lezen is.</source>
        <translation>損傷した収録です。Reelkeep はまだ読めるフレームごとに新しいファイルを作ります。</translation>
    </message>
    <message>
        <source>Alleen beeld: een ProRes-kopie bevat geen geluid.</source>
        <translation>映像のみ: ProRes コピーには音声が含まれません。</translation>
    </message>
    <message>
        <source>Het geluid komt mee waar het nog op de schijf staat; waar het verloren ging, is het stil.</source>
        <translation>音声はディスクに残っている部分だけ含まれ、失われた部分は無音になります。</translation>
    </message>
</context>
<context>
    <name>app::DiagnosisGroupListModel</name>
    <message>
        <source>#%@</source>
        <translation>#%@</translation>
    </message>
    <message>
        <source>%@ × %@ · %@ frames</source>
        <translation>%@ × %@ · %@ フレーム</translation>
    </message>
    <message>
        <source>%@ · %@ · %@</source>
        <translation>%@ · %@ · %@</translation>
    </message>
    <message>
        <source>Herstelkeuze</source>
        <translation>復元の選択</translation>
    </message>
    <message>
        <source>Kies</source>
        <translation>選択</translation>
    </message>
</context>
<context>
    <name>app::DiagnosisGroupList</name>
    <message>
        <source>Geen groepen gevonden</source>
        <translation>グループが見つかりません</translation>
    </message>
</context>
<context>
    <name>app::DiagnosisRestoreSection</name>
    <message>
        <source>Gekozen video</source>
        <translation>選択したビデオ</translation>
    </message>
    <message>
        <source>Groep #%@</source>
        <translation>グループ #%@</translation>
    </message>
    <message>
        <source>Geen</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>Herstelde BRAW is gereed</source>
        <translation>復元されたBRAWの準備ができました</translation>
    </message>
    <message>
        <source>Toon herstelde video in map</source>
        <translation>復元したビデオをフォルダで表示</translation>
    </message>
    <message>
        <source>Herstel geselecteerde video</source>
        <translation>選択したビデオを復元</translation>
    </message>
    <message>
        <source>Maak watermerkpreview</source>
        <translation>透かし入りプレビューを作成</translation>
    </message>
    <message>
        <source>Toon previewbestanden</source>
        <translation>プレビューファイルを表示</translation>
    </message>
    <message>
        <source>Toon previewrapport</source>
        <translation>プレビューレポートを表示</translation>
    </message>
</context>
<context>
    <name>app::DiagnosisSummaryView</name>
    <message>
        <source>Diagnoseoverzicht</source>
        <translation>診断の概要</translation>
    </message>
    <message>
        <source>Categorie</source>
        <translation>カテゴリ</translation>
    </message>
    <message>
        <source>Bewijssterkte</source>
        <translation>証拠の強さ</translation>
    </message>
    <message>
        <source>Geldige frames</source>
        <translation>有効なフレーム</translation>
    </message>
    <message>
        <source>Afgewezen kandidaten</source>
        <translation>却下された候補</translation>
    </message>
    <message>
        <source>Kandidaatgroepen</source>
        <translation>候補グループ</translation>
    </message>
    <message>
        <source>Selecteerbare groepen</source>
        <translation>選択可能なグループ</translation>
    </message>
    <message>
        <source>Geselecteerde frames</source>
        <translation>選択されたフレーム</translation>
    </message>
    <message>
        <source>Geselecteerde bytes</source>
        <translation>選択されたバイト</translation>
    </message>
    <message>
        <source>Gevonden videogroepen</source>
        <translation>見つかったビデオグループ</translation>
    </message>
    <message>
        <source>Exact gehashte frames</source>
        <translation>正確にハッシュされたフレーム</translation>
    </message>
    <message>
        <source>Direct SDK-geschikt</source>
        <translation>そのままSDK対象</translation>
    </message>
    <message>
        <source>Eerst reconstructie nodig</source>
        <translation>先に再構築が必要</translation>
    </message>
    <message>
        <source>Previewbestanden aanwezig</source>
        <translation>プレビューファイルあり</translation>
    </message>
    <message>
        <source>Preview-evidence</source>
        <translation>プレビューの証拠</translation>
    </message>
    <message>
        <source>Herstel geselecteerde video</source>
        <translation>選択したビデオを復元</translation>
    </message>
    <message>
        <source>Technische herstelinstellingen (engineering)</source>
        <translation>技術的な復元設定（エンジニアリング）</translation>
    </message>
</context>
<context>
    <name>app::RecoveryStepsView</name>
    <message>
        <source>Deze stap kopieert uitsluitend opnieuw gevalideerde framebytes naar een nieuw bestand. Het bronbestand blijft alleen-lezen.</source>
        <translation>この手順では、再検証したフレームのバイトだけを新しいファイルにコピーします。元のファイルは読み取り専用のままです。</translation>
    </message>
    <message>
        <source>Gekozen groep</source>
        <translation>選択したグループ</translation>
    </message>
    <message>
        <source>Catalogus SHA-256</source>
        <translation>カタログの SHA-256</translation>
    </message>
    <message>
        <source>Ik begrijp dat dit een exact framepakket maakt, nog geen speelbare BRAW</source>
        <translation>これは正確なフレームパックを作るもので、まだ再生可能な BRAW ではないことを理解しました</translation>
    </message>
    <message>
        <source>Extraheer gekozen groep</source>
        <translation>選択したグループを抽出</translation>
    </message>
    <message>
        <source>Exact framepakket veilig aangemaakt</source>
        <translation>正確なフレームパックを安全に作成しました</translation>
    </message>
    <message>
        <source>Groep</source>
        <translation>グループ</translation>
    </message>
    <message>
        <source>Exacte bytes</source>
        <translation>正確なバイト数</translation>
    </message>
    <message>
        <source>Toon framepakket</source>
        <translation>フレームパックを表示</translation>
    </message>
    <message>
        <source>Toon extractierapport</source>
        <translation>抽出レポートを表示</translation>
    </message>
    <message>
        <source>Dit bestand is bewijs/input voor de volgende containersynthese; het is nog niet afspeelbaar.</source>
        <translation>このファイルは次のコンテナ合成の証拠/入力です。まだ再生できません。</translation>
    </message>
    <message>
        <source>Volgende stap: video-only BRAW bouwen</source>
        <translation>次の手順: 映像のみの BRAW を作成</translation>
    </message>
    <message>
        <source>De app maakt een nieuwe BRAW-container rond de exacte frames. Audio en opname-specifieke identiteit worden bewust niet overgenomen.</source>
        <translation>アプリは正確なフレームを中心に新しい BRAW コンテナを作成します。音声と収録固有の識別情報は意図的に引き継ぎません。</translation>
    </message>
    <message>
        <source>Gezond compatibel BRAW-profiel</source>
        <translation>正常で互換性のある BRAW プロファイル</translation>
    </message>
    <message>
        <source>Ik begrijp dat deze eerste herstelde BRAW alleen video bevat</source>
        <translation>この最初に復元された BRAW には映像しか含まれないことを理解しました</translation>
    </message>
    <message>
        <source>Bouw video-only BRAW</source>
        <translation>映像のみの BRAW を作成</translation>
    </message>
    <message>
        <source>Video-only BRAW structureel gevalideerd</source>
        <translation>映像のみの BRAW の構造を検証しました</translation>
    </message>
    <message>
        <source>Frames</source>
        <translation>フレーム</translation>
    </message>
    <message>
        <source>Grootte</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>オーディオ</translation>
    </message>
    <message>
        <source>Bewust weggelaten</source>
        <translation>意図的に省略</translation>
    </message>
    <message>
        <source>Toon herstelde BRAW</source>
        <translation>復元した BRAW を表示</translation>
    </message>
    <message>
        <source>Toon syntheserapport</source>
        <translation>合成レポートを表示</translation>
    </message>
    <message>
        <source>Laatste technische poort: officiële SDK</source>
        <translation>最後の技術ゲート: 公式 SDK</translation>
    </message>
    <message>
        <source>De app controleert de eerste, middelste en laatste unieke framepositie met de geïnstalleerde Blackmagic RAW SDK. Er worden geen previews of bronwijzigingen gemaakt.</source>
        <translation>アプリはインストール済みの Blackmagic RAW SDK で、最初・中間・最後の固有フレーム位置を確認します。プレビューの作成や元データの変更は行いません。</translation>
    </message>
    <message>
        <source>Ik geef toestemming voor read-only SDK-decode van maximaal drie controleframes</source>
        <translation>最大 3 つのチェック用フレームを SDK で読み取り専用デコードすることを許可します</translation>
    </message>
    <message>
        <source>Valideer met officiële SDK</source>
        <translation>公式 SDK で検証</translation>
    </message>
    <message>
        <source>Officiële SDK-validatie geslaagd</source>
        <translation>公式 SDK による検証に合格しました</translation>
    </message>
    <message>
        <source>Officiële SDK-validatie gefaald</source>
        <translation>公式 SDK による検証に失敗しました</translation>
    </message>
    <message>
        <source>SDK-versie</source>
        <translation>SDK のバージョン</translation>
    </message>
    <message>
        <source>Frames gecontroleerd</source>
        <translation>確認したフレーム数</translation>
    </message>
    <message>
        <source>Frameposities</source>
        <translation>フレーム位置</translation>
    </message>
    <message>
        <source>Toon SDK-validatierapport</source>
        <translation>SDK 検証レポートを表示</translation>
    </message>
    <message>
        <source>Officiële SDK-validatie is uitgevoerd.</source>
        <translation>公式 SDK による検証を実行しました。</translation>
    </message>
    <message>
        <source>Container, index en frames zijn gevalideerd; officiële SDK-decode volgt nog als aparte controle.</source>
        <translation>コンテナ、インデックス、フレームは検証済みです。公式 SDK によるデコードは別の確認として後で行います。</translation>
    </message>
    <message>
        <source>decode + verwerking geslaagd</source>
        <translation>デコード + 処理に成功</translation>
    </message>
    <message>
        <source>gefaald</source>
        <translation>失敗</translation>
    </message>
    <message>
        <source>Geen</source>
        <translation>なし</translation>
    </message>
</context>
<context>
    <name>app::JobDetailView</name>
    <message>
        <source>Start / herstel</source>
        <translation>開始 / 再開</translation>
    </message>
    <message>
        <source>Pauzeer</source>
        <translation>一時停止</translation>
    </message>
    <message>
        <source>Hervat</source>
        <translation>再開</translation>
    </message>
    <message>
        <source>Annuleer</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Toon jobmap</source>
        <translation>ジョブフォルダを表示</translation>
    </message>
    <message>
        <source>Bron SHA-256</source>
        <translation>ソースの SHA-256</translation>
    </message>
    <message>
        <source>Brongrootte</source>
        <translation>ソースのサイズ</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>操作</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>イベント</translation>
    </message>
    <message>
        <source>Herstarts</source>
        <translation>再起動</translation>
    </message>
    <message>
        <source>Forensische identiteit</source>
        <translation>フォレンジック識別情報</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>種類</translation>
    </message>
    <message>
        <source>Pad</source>
        <translation>パス</translation>
    </message>
    <message>
        <source>Toon resultaat in map</source>
        <translation>結果をフォルダで表示</translation>
    </message>
    <message>
        <source>Resultaat</source>
        <translation>結果</translation>
    </message>
    <message>
        <source>Fout</source>
        <translation>エラー</translation>
    </message>
    <message>
        <source>Deze fout is mogelijk opnieuw uitvoerbaar.</source>
        <translation>もう一度実行すると成功する可能性があります。</translation>
    </message>
    <message>
        <source>Voor deze fout is nieuwe, geldige invoer nodig.</source>
        <translation>このエラーには新しい有効な入力が必要です。</translation>
    </message>
</context>
<context>
    <name>app::RecordingResultsModel</name>
    <message>
        <source>Video %@</source>
        <translation>ビデオ %@</translation>
    </message>
</context>
<context>
    <name>app::ResultLine</name>
    <message>
        <source>Te controleren</source>
        <translation>要確認</translation>
    </message>
    <message>
        <source>Klaar</source>
        <translation>完了</translation>
    </message>
</context>
<context>
    <name>app::SimpleRestoreStep</name>
    <message>
        <source>Bezig met terughalen…</source>
        <translation>復元中…</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Naast wat terugkwam wordt een verslag bewaard. Controleer belangrijke opnamen ook in je montageprogramma.</source>
        <translation>復元したものの横にレポートを保存します。重要な収録は編集ソフトでも確認してください。</translation>
    </message>
    <message>
        <source>Andere schijf</source>
        <translation>別のディスク</translation>
    </message>
    <message>
        <source>Terug naar de lijst</source>
        <translation>リストに戻る</translation>
    </message>
    <message>
        <source>Ga verder met onafgemaakte bestanden</source>
        <translation>未完了のファイルを続ける</translation>
    </message>
    <message>
        <source>Toon in map</source>
        <translation>フォルダで表示</translation>
    </message>
    <message>
        <source>Stopt na de huidige stap…</source>
        <translation>現在の手順の後に停止します…</translation>
    </message>
    <message>
        <source>Pauzeer na deze stap</source>
        <translation>この手順の後に一時停止</translation>
    </message>
    <message>
        <source>Herbouwd</source>
        <translation>再構築済み</translation>
    </message>
    <message>
        <source>%@ opname</source>
        <translation>%@ 件の収録</translation>
    </message>
    <message>
        <source>%@ opnamen</source>
        <translation>%@ 件の収録</translation>
    </message>
    <message>
        <source>Toon ze</source>
        <translation>表示</translation>
    </message>
    <message>
        <source>Teruggekopieerd</source>
        <translation>コピーして戻したファイル</translation>
    </message>
    <message>
        <source>%@ bestand</source>
        <translation>%@ 個のファイル</translation>
    </message>
    <message>
        <source>%@ bestanden</source>
        <translation>%@ 個のファイル</translation>
    </message>
    <message>
        <source>%@ beschadigde opname is gekozen en niet herbouwd. Die staat nog in de lijst.</source>
        <translation>破損した収録 %@ 件が選択されましたが、再構築されていません。リストに残っています。</translation>
    </message>
    <message>
        <source>%@ beschadigde opnamen zijn gekozen en niet herbouwd. Ze staan nog in de lijst.</source>
        <translation>破損した収録 %@ 件が選択されましたが、再構築されていません。リストに残っています。</translation>
    </message>
</context>
<context>
    <name>app::SimpleResultRow</name>
    <message>
        <source>Wacht</source>
        <translation>待機中</translation>
    </message>
    <message>
        <source>Beelden veilig uitlezen</source>
        <translation>フレームを安全に読み取り中</translation>
    </message>
    <message>
        <source>Nieuwe BRAW opbouwen</source>
        <translation>新しい BRAW を構築中</translation>
    </message>
    <message>
        <source>Controleren met officiële SDK</source>
        <translation>公式 SDK で確認中</translation>
    </message>
    <message>
        <source>Opgeslagen · steekproeven gecontroleerd</source>
        <translation>保存済み · サンプル確認済み</translation>
    </message>
    <message>
        <source>Niet hersteld</source>
        <translation>復元できませんでした</translation>
    </message>
    <message>
        <source>%@ · %@ fps · %@ × %@</source>
        <translation>%@ · %@ fps · %@ × %@</translation>
    </message>
    <message>
        <source>Video %@</source>
        <translation>ビデオ %@</translation>
    </message>
    <message>
        <source>Bestandscontrole</source>
        <translation>ファイルの確認</translation>
    </message>
    <message>
        <source>SHA-256: %@</source>
        <translation>SHA-256: %@</translation>
    </message>
    <message>
        <source>Deze vingerafdruk controleert het opgeslagen bestand. SDK-steekproeven zijn geen volledige afspeelcontrole.</source>
        <translation>このフィンガープリントは保存したファイルを確認します。SDK のサンプル確認は完全な再生確認ではありません。</translation>
    </message>
</context>
<context>
    <name>app::SimpleDiskStep</name>
    <message>
        <source>Kies je bron</source>
        <translation>ソースを選択</translation>
    </message>
    <message>
        <source>Vernieuw</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Toon eerdere vondsten</source>
        <translation>以前の検出結果を表示</translation>
    </message>
    <message>
        <source>Doorzoek deze schijf</source>
        <translation>このディスクを検索</translation>
    </message>
    <message>
        <source>De eerste vondsten verschijnen binnen een minuut. Daarna leest Reelkeep de hele schijf één keer, voor opnamen die hun naam kwijt zijn. Bij een schijf van 1 TB kan dat een paar uur duren; je kunt stoppen en later verdergaan.</source>
        <translation>最初の検出結果は 1 分以内に表示されます。その後 Reelkeep は、名前を失った収録のためにディスク全体を一度読み取ります。1 TB のディスクでは数時間かかることがあります。途中で止めて後で続けられます。</translation>
    </message>
    <message>
        <source>Werken vanaf een schijfimage</source>
        <translation>ディスクイメージから作業</translation>
    </message>
    <message>
        <source>Heb je al een forensische kopie? Analyseer die image om de oorspronkelijke schijf te ontzien. Direct scannen leest de aangesloten schijf; Reelkeep maakt daarbij niet automatisch een image.</source>
        <translation>フォレンジックコピーはお持ちですか？元のディスクを守るため、そのイメージを解析してください。直接スキャンは接続中のディスクを読み取ります。Reelkeep は自動でイメージを作成しません。</translation>
    </message>
    <message>
        <source>Kies een bestaande schijfimage…</source>
        <translation>既存のディスクイメージを選択…</translation>
    </message>
    <message>
        <source>Geen externe schijf gevonden</source>
        <translation>外部ディスクが見つかりません</translation>
    </message>
    <message>
        <source>Sluit de schijf aan en kies Vernieuw.</source>
        <translation>ディスクを接続して「更新」を選んでください。</translation>
    </message>
    <message>
        <source>Beschermd: het systeem opent deze schijf alleen-lezen, ook als Reelkeep gesloten is.</source>
        <translation>保護中：Reelkeep を閉じていても、システムはこのディスクを読み取り専用で開きます。</translation>
    </message>
    <message>
        <source>Is dit niet de schijf waarvan je wilt herstellen, maar bijvoorbeeld de schijf waar je naartoe exporteert? Kies dan ‘Klaar met deze schijf’.</source>
        <translation>復元元のディスクではなく、書き出し先などのディスクですか？その場合は「このディスクの使用を終了」を選んでください。</translation>
    </message>
    <message>
        <source>Klaar met deze schijf</source>
        <translation>このディスクの使用を終了</translation>
    </message>
    <message>
        <source>Stopt de bescherming. Bij de volgende keer aansluiten koppelt het systeem de schijf weer normaal aan.</source>
        <translation>保護を解除します。次に接続すると、システムはディスクを通常どおりマウントします。</translation>
    </message>
    <message>
        <source>De vorige zoekopdracht is geannuleerd.</source>
        <translation>前回の検索はキャンセルされました。</translation>
    </message>
    <message>
        <source>Hervat vanaf checkpoint</source>
        <translation>チェックポイントから再開</translation>
    </message>
</context>
<context>
    <name>app::RecoveryToolbar</name>
    <message>
        <source>Schijf veilig uitwerpen</source>
        <translation>ディスクを安全に取り出す</translation>
    </message>
    <message>
        <source>Meer</source>
        <translation>その他</translation>
    </message>
    <message>
        <source>Scan bekijken</source>
        <translation>スキャンを表示</translation>
    </message>
    <message>
        <source>Nieuwe scan van deze schijf</source>
        <translation>このディスクを新たにスキャン</translation>
    </message>
    <message>
        <source>Kies een hele opname van dezelfde camera…</source>
        <translation>同じカメラの完全な録画を選択…</translation>
    </message>
    <message>
        <source>Exporteer diagnostiek…</source>
        <translation>診断情報を書き出す…</translation>
    </message>
    <message>
        <source>Scan verwijderen…</source>
        <translation>スキャンを削除…</translation>
    </message>
    <message>
        <source>Meer knoppen</source>
        <translation>その他のボタン</translation>
    </message>
</context>
<context>
    <name>app::ErrorAlert</name>
    <message>
        <source>Onbekende fout</source>
        <translation>不明なエラー</translation>
    </message>
    <message>
        <source>Reelkeep</source>
        <translation>Reelkeep</translation>
    </message>
    <message>
        <source>Sluiten</source>
        <translation>閉じる</translation>
    </message>
</context>
<context>
    <name>app::NewJobView</name>
    <message>
        <source>Video herstellen</source>
        <translation>ビデオを復元</translation>
    </message>
    <message>
        <source>Kies een fysiek aangesloten schijf, beschadigd BRAW-bestand of forensische schijfimage. Reelkeep leest de bron en verzamelt bewijs voor mogelijk herstel.</source>
        <translation>物理的に接続されたディスク、破損した BRAW ファイル、またはフォレンジック用ディスクイメージを選択してください。Reelkeep はソースを読み取り、復元の手がかりを集めます。</translation>
    </message>
    <message>
        <source>Kies bron</source>
        <translation>ソースを選択</translation>
    </message>
    <message>
        <source>Bekijk vondsten</source>
        <translation>結果を確認</translation>
    </message>
    <message>
        <source>Herstel</source>
        <translation>復元</translation>
    </message>
    <message>
        <source>Bron</source>
        <translation>ソース</translation>
    </message>
    <message>
        <source>Wat wil je scannen?</source>
        <translation>何をスキャンしますか？</translation>
    </message>
    <message>
        <source>Optioneel: gezonde BRAW-referentievideo</source>
        <translation>任意：正常な BRAW 参照ビデオ</translation>
    </message>
    <message>
        <source>Gezonde BRAW-referentie</source>
        <translation>正常な BRAW 参照</translation>
    </message>
    <message>
        <source>De gekozen bron wordt nooit gewijzigd.</source>
        <translation>選択したソースが変更されることはありません。</translation>
    </message>
    <message>
        <source>Wis keuze</source>
        <translation>選択を解除</translation>
    </message>
    <message>
        <source>Start veilige scan</source>
        <translation>安全なスキャンを開始</translation>
    </message>
    <message>
        <source>Scan bron</source>
        <translation>ソースをスキャン</translation>
    </message>
</context>
<context>
    <name>app::RootView</name>
    <message>
        <source>Vernieuw</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Job niet gevonden</source>
        <translation>ジョブが見つかりません</translation>
    </message>
</context>
<context>
    <name>app::SidebarListModel</name>
    <message>
        <source>Nieuwe diagnose</source>
        <translation>新規診断</translation>
    </message>
    <message>
        <source>Jobs</source>
        <translation>ジョブ</translation>
    </message>
</context>
<context>
    <name>app::SimpleRecoveryView</name>
    <message>
        <source>Stap 1 · Zoeken</source>
        <translation>ステップ 1 · 検索</translation>
    </message>
    <message>
        <source>Vind je reelkeep terug.</source>
        <translation>映像を取り戻しましょう。</translation>
    </message>
    <message>
        <source>Begin met de schijf waarop je beelden stonden. Reelkeep leest de bron en bewaart alle resultaten afzonderlijk.</source>
        <translation>映像が入っていたディスクから始めます。Reelkeep はソースを読み取り、すべての結果を別に保存します。</translation>
    </message>
    <message>
        <source>Stap 3 · Terughalen</source>
        <translation>ステップ 3 · 復元中</translation>
    </message>
    <message>
        <source>Je selectie wordt veilig opgeslagen.</source>
        <translation>選択した項目を安全に保存しています。</translation>
    </message>
    <message>
        <source>Reelkeep leest, bouwt op en controleert elke uitvoer. De bron blijft ongewijzigd.</source>
        <translation>Reelkeep はすべての出力を読み取り、再構築し、確認します。ソースは変更されません。</translation>
    </message>
    <message>
        <source>Stap 3 · Teruggehaald</source>
        <translation>ステップ 3 · 復元済み</translation>
    </message>
    <message>
        <source>Opgeslagen in %@. Je schijf is alleen gelezen.</source>
        <translation>%@ に保存しました。ディスクは読み取っただけです。</translation>
    </message>
    <message>
        <source>Bekijk per bestand wat is opgeslagen en gecontroleerd. Controleer belangrijke opnamen ook volledig in je montageprogramma.</source>
        <translation>保存・確認された内容をファイルごとに確認してください。重要な収録は編集ソフトでも最後まで確認してください。</translation>
    </message>
    <message>
        <source>Reelkeep</source>
        <translation>Reelkeep</translation>
    </message>
    <message>
        <source>Uitgeworpen. Je kunt de kabel losmaken.</source>
        <translation>取り出しました。ケーブルを外せます。</translation>
    </message>
    <message>
        <source>Voortgang nog niet op schijf bewaard</source>
        <translation>進行状況はまだディスクに保存されていません</translation>
    </message>
    <message>
        <source>Kies werkmap…</source>
        <translation>作業フォルダを選択…</translation>
    </message>
    <message>
        <source>Deze scan verwijderen?</source>
        <translation>このスキャンを削除しますか？</translation>
    </message>
    <message>
        <source>De gevonden video's, voorbeelden en stukken van deze scan worden van deze computer verwijderd. Je schijf wordt niet gewijzigd; je kunt hem later opnieuw scannen.</source>
        <translation>このスキャンで見つかったビデオ、プレビュー、断片はこのコンピュータから削除されます。ディスクは変更されません。後でもう一度スキャンできます。</translation>
    </message>
    <message>
        <source>Scan verwijderen</source>
        <translation>スキャンを削除</translation>
    </message>
    <message>
        <source>Annuleer</source>
        <translation>キャンセル</translation>
    </message>
</context>
</TS>
