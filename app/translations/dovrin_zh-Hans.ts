<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_Hans">
<context>
    <name>app</name>
    <message>
        <source>Bestanden</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>Zonder mapvermelding</source>
        <translation>无文件夹信息</translation>
    </message>
    <message>
        <source>Bestand %@</source>
        <translation>文件 %@</translation>
    </message>
    <message>
        <source>%@ is niet uitgelezen: Reelkeep heeft daarvoor tijdelijk %@ vrij nodig op de systeemschijf van deze computer en er is %@ vrij. Maak daar ruimte vrij en exporteer opnieuw.</source>
        <translation>%@ 未读取：Reelkeep 需要在这台电脑的系统磁盘上临时有 %@ 可用空间，目前可用 %@。请在那里腾出空间后重新导出。</translation>
    </message>
    <message>
        <source>Bestanden veilig uitlezen (%@ van %@)…</source>
        <translation>正在安全读取文件（第 %@ 个，共 %@ 个）…</translation>
    </message>
    <message>
        <source>Bestanden zonder mapvermelding uitlezen (%@ van %@)…</source>
        <translation>正在读取无文件夹信息的文件（第 %@ 个，共 %@ 个）…</translation>
    </message>
    <message>
        <source>Een deel van de bestanden kon niet van de schijf worden gelezen.</source>
        <translation>部分文件无法从磁盘读取。</translation>
    </message>
    <message>
        <source>%@ gekopieerd bestand lijkt onvolledig of beschadigd en gaat misschien niet open. Het is gekopieerd zoals het op de schijf stond.</source>
        <translation>%@ 个已复制的文件似乎不完整或已损坏，可能无法打开。它已按磁盘上的原样复制。</translation>
    </message>
    <message>
        <source>%@ gekopieerde bestanden lijken onvolledig of beschadigd en gaan misschien niet open. Ze zijn gekopieerd zoals ze op de schijf stonden.</source>
        <translation>%@ 个已复制的文件似乎不完整或已损坏，可能无法打开。它们已按磁盘上的原样复制。</translation>
    </message>
    <message>
        <source>%@ bestand kon niet worden uitgelezen.</source>
        <translation>%@ 个文件无法读取。</translation>
    </message>
    <message>
        <source>%@ bestanden konden niet worden uitgelezen.</source>
        <translation>%@ 个文件无法读取。</translation>
    </message>
    <message>
        <source>Bestanden kopiëren naar %@…</source>
        <translation>正在将文件复制到 %@…</translation>
    </message>
    <message>
        <source>Controleren of %@ afspeelt…</source>
        <translation>正在检查 %@ 能否播放…</translation>
    </message>
    <message>
        <source>%@ origineel bestand is gecontroleerd, maar het formaat kon niet worden nagekeken. Controleer het in de software van de cameramaker.</source>
        <translation>已检查 %@ 个原始文件，但无法核对其格式。请在相机制造商的软件中检查。</translation>
    </message>
    <message>
        <source>%@ originele bestanden zijn gecontroleerd, maar hun formaat kon niet worden nagekeken. Controleer ze in de software van de cameramaker.</source>
        <translation>已检查 %@ 个原始文件，但无法核对它们的格式。请在相机制造商的软件中检查。</translation>
    </message>
    <message>
        <source>Kies een map op een andere schijf voor de herstelde video's</source>
        <translation>请在另一块磁盘上为恢复的视频选择一个文件夹</translation>
    </message>
    <message>
        <source>Kies een map op een andere schijf. Herstelde video's mogen niet naar de beschadigde schijf worden geschreven.</source>
        <translation>请选择另一块磁盘上的文件夹。恢复的视频不能写入已损坏的磁盘。</translation>
    </message>
    <message>
        <source>Bestandenlijst kon niet worden gemaakt: %@</source>
        <translation>无法生成文件列表：%@</translation>
    </message>
    <message>
        <source>De lijst met bestanden kon niet worden gemaakt. Probeer het opnieuw. Lukt het weer niet, exporteer dan de diagnostiek en stuur die naar support.</source>
        <translation>无法生成文件列表。请重试。如果仍然失败，请导出诊断信息并发送给支持团队。</translation>
    </message>
    <message>
        <source>Bestandenlijst kon niet worden gelezen: %@</source>
        <translation>无法读取文件列表：%@</translation>
    </message>
    <message>
        <source>Het bestandenrapport ontbreekt. Probeer de bestandenlijst opnieuw te laden.</source>
        <translation>缺少文件报告。请尝试重新加载文件列表。</translation>
    </message>
    <message>
        <source>Zoeken naar bestanden waarvan de naam weg is, is mislukt. Probeer het opnieuw. Lukt het weer niet, exporteer dan de diagnostiek en stuur die naar support.</source>
        <translation>查找名称已丢失的文件失败。请重试。如果仍然失败，请导出诊断信息并发送给支持团队。</translation>
    </message>
    <message>
        <source>Zoekstatus kon niet worden gelezen: %@</source>
        <translation>无法读取搜索状态：%@</translation>
    </message>
    <message>
        <source>Zoeken zonder mapvermelding kon niet starten: %@</source>
        <translation>无法开始查找没有目录项的文件：%@</translation>
    </message>
    <message>
        <source>Het zoekrapport ontbreekt. Probeer het resultaat opnieuw te laden.</source>
        <translation>缺少搜索报告。请尝试重新加载结果。</translation>
    </message>
    <message>
        <source>Zoekresultaat kon niet worden gelezen: %@</source>
        <translation>无法读取搜索结果：%@</translation>
    </message>
    <message>
        <source>Aangemaakt</source>
        <translation>已创建</translation>
    </message>
    <message>
        <source>In wachtrij</source>
        <translation>排队中</translation>
    </message>
    <message>
        <source>Bezig</source>
        <translation>进行中</translation>
    </message>
    <message>
        <source>Gepauzeerd</source>
        <translation>已暂停</translation>
    </message>
    <message>
        <source>Voltooid</source>
        <translation>已完成</translation>
    </message>
    <message>
        <source>Geannuleerd</source>
        <translation>已取消</translation>
    </message>
    <message>
        <source>Mislukt</source>
        <translation>失败</translation>
    </message>
    <message>
        <source>Voorbereiden</source>
        <translation>准备中</translation>
    </message>
    <message>
        <source>Media scannen</source>
        <translation>扫描媒体</translation>
    </message>
    <message>
        <source>Structuur analyseren</source>
        <translation>分析结构</translation>
    </message>
    <message>
        <source>Bron opnieuw verifiëren</source>
        <translation>再次验证源</translation>
    </message>
    <message>
        <source>Kandidaten beoordelen</source>
        <translation>评估候选项</translation>
    </message>
    <message>
        <source>Previewbewijs voorbereiden</source>
        <translation>准备预览证据</translation>
    </message>
    <message>
        <source>Eindcontrole bron</source>
        <translation>源最终检查</translation>
    </message>
    <message>
        <source>Rapport publiceren</source>
        <translation>发布报告</translation>
    </message>
    <message>
        <source>Afgerond</source>
        <translation>已结束</translation>
    </message>
    <message>
        <source>Schijf of bestand scannen</source>
        <translation>扫描磁盘或文件</translation>
    </message>
    <message>
        <source>Gevonden video beoordelen</source>
        <translation>查看找到的视频</translation>
    </message>
    <message>
        <source>Videoframes veilig verzamelen</source>
        <translation>安全收集视频帧</translation>
    </message>
    <message>
        <source>Nieuwe BRAW opbouwen</source>
        <translation>构建新的 BRAW</translation>
    </message>
    <message>
        <source>Herstel technisch valideren</source>
        <translation>技术验证恢复结果</translation>
    </message>
    <message>
        <source>Watermerkpreview maken</source>
        <translation>创建带水印的预览</translation>
    </message>
    <message>
        <source>Herstel gereed</source>
        <translation>恢复已就绪</translation>
    </message>
    <message>
        <source>Herstel afgewezen door eindcontrole</source>
        <translation>恢复未通过最终检查</translation>
    </message>
    <message>
        <source>Workflow mislukt</source>
        <translation>工作流程失败</translation>
    </message>
    <message>
        <source>De opgeslagen bestandsmachtigingen zijn onverwacht groot.</source>
        <translation>已保存的文件授权意外过大。</translation>
    </message>
    <message>
        <source>De limiet voor opgeslagen bestandsmachtigingen is bereikt.</source>
        <translation>已保存的文件授权已达到上限。</translation>
    </message>
    <message>
        <source>Een bestandsmachtiging is onverwacht groot.</source>
        <translation>某个文件授权意外过大。</translation>
    </message>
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
    <message>
        <source>Automatisch herstel stopte veilig tijdens: %@.</source>
        <translation>自动恢复已在以下步骤安全停止：%@。</translation>
    </message>
    <message>
        <source>De engine gaf geen veilig read-only schijfdetectiecontract terug. Er wordt niets geopend.</source>
        <translation>引擎没有返回安全的只读磁盘检测约定。不会打开任何内容。</translation>
    </message>
    <message>
        <source>Bevestig dat deze stap exacte framebytes schrijft, maar nog geen speelbare BRAW maakt.</source>
        <translation>请确认此步骤会写入精确的帧字节，但尚不会生成可播放的 BRAW。</translation>
    </message>
    <message>
        <source>Kies een complete, niet-overlappende videogroep uit de afgeronde diagnose.</source>
        <translation>请从已完成的诊断中选择一个完整且不重叠的视频组。</translation>
    </message>
    <message>
        <source>De extractieresultaten voldeden niet aan de verplichte veiligheidsstatus.</source>
        <translation>提取结果未达到要求的安全状态。</translation>
    </message>
    <message>
        <source>Bevestig eerst dat de nieuwe BRAW bewust geen audio bevat.</source>
        <translation>请先确认新的 BRAW 有意不包含音频。</translation>
    </message>
    <message>
        <source>Maak eerst het exact gevalideerde framepakket voor deze groep.</source>
        <translation>请先为此组创建经过精确验证的帧包。</translation>
    </message>
    <message>
        <source>Kies een gezond, compatibel BRAW-profiel voor containersynthese.</source>
        <translation>请为容器合成选择一个健康且兼容的 BRAW 配置。</translation>
    </message>
    <message>
        <source>De synthese-uitkomst voldeed niet aan de verplichte container-, index- of veiligheidscontroles.</source>
        <translation>合成结果未通过要求的容器、索引或安全检查。</translation>
    </message>
    <message>
        <source>Bevestig eerst de read-only SDK-decode van maximaal drie controleframes.</source>
        <translation>请先确认对最多三个检查帧进行只读 SDK 解码。</translation>
    </message>
    <message>
        <source>Bouw en valideer eerst de video-only BRAW-container.</source>
        <translation>请先构建并验证仅含视频的 BRAW 容器。</translation>
    </message>
    <message>
        <source>De SDK-validatie-uitkomst voldeed niet aan de verplichte veiligheidscontroles.</source>
        <translation>SDK 验证结果未通过要求的安全检查。</translation>
    </message>
    <message>
        <source>De herstelde BRAW is niet vrijgegeven omdat de officiële SDK-eindcontrole faalde.</source>
        <translation>由于官方 SDK 最终检查失败，恢复的 BRAW 未被放行。</translation>
    </message>
    <message>
        <source>Een watermerkpreview kan pas worden gemaakt nadat de herstelde BRAW de officiële SDK-controle heeft doorstaan.</source>
        <translation>只有在恢复的 BRAW 通过官方 SDK 检查后，才能创建带水印的预览。</translation>
    </message>
    <message>
        <source>De preview-uitkomst voldeed niet aan de verplichte hash-, watermerk- of alleen-lezencontroles.</source>
        <translation>预览结果未通过要求的哈希、水印或只读检查。</translation>
    </message>
    <message>
        <source>Het fysieke extractiebewijs, de vaste staginglocatie of de SHA-256 kwam niet meer exact overeen.</source>
        <translation>物理提取证据、固定暂存位置或 SHA-256 已不再完全一致。</translation>
    </message>
    <message>
        <source>Deze schijf komt niet meer overeen met de vorige scan. Start een nieuwe scan om verder te gaan. Je oude resultaten blijven bewaard.</source>
        <translation>此磁盘与上次扫描不再一致。请开始新的扫描以继续。你之前的结果会被保留。</translation>
    </message>
    <message>
        <source>Het audio-profiel van de gezonde referentie voldeed niet aan het read-only veiligheidscontract.</source>
        <translation>健康参照的音频配置未满足只读安全约定。</translation>
    </message>
    <message>
        <source>De schijf veranderde tijdens de veiligheidscontrole. Sluit hem opnieuw aan en probeer nogmaals.</source>
        <translation>磁盘在安全检查期间发生了变化。请重新连接后再试。</translation>
    </message>
    <message>
        <source>De schijf kon niet veilig worden ontkoppeld. Sluit vensters van je bestandsbeheer en apps die de schijf gebruiken en probeer opnieuw.</source>
        <translation>无法安全地卸载磁盘。请关闭正在使用该磁盘的文件管理器窗口和应用，然后重试。</translation>
    </message>
    <message>
        <source>Er draait al een scan voor deze schijf.</source>
        <translation>此磁盘已有扫描正在运行。</translation>
    </message>
    <message>
        <source>De beveiligde opslag voor het scanrapport kon niet worden voorbereid.</source>
        <translation>无法准备扫描报告的受保护存储。</translation>
    </message>
    <message>
        <source>De installatiecontrole van Reelkeep mislukte. Installeer de nieuwste app-build opnieuw.</source>
        <translation>Reelkeep 的安装检查失败。请重新安装最新的应用版本。</translation>
    </message>
    <message>
        <source>De veilige fysieke scan kon niet worden gestart.</source>
        <translation>无法启动安全的物理扫描。</translation>
    </message>
    <message>
        <source>De systeemhelper is geregistreerd en ingeschakeld.</source>
        <translation>系统助手已注册并启用。</translation>
    </message>
    <message>
        <source>De systeemhelper kon nog niet worden geactiveerd.</source>
        <translation>系统助手暂时无法激活。</translation>
    </message>
    <message>
        <source>Detectie mislukt: %@</source>
        <translation>检测失败：%@</translation>
    </message>
    <message>
        <source>Schijfdetectie is mislukt: %@</source>
        <translation>磁盘检测失败：%@</translation>
    </message>
    <message>
        <source>Detectie geslaagd: %@ externe fysieke schijf gevonden.</source>
        <translation>检测成功：找到 %@ 个外部物理磁盘。</translation>
    </message>
    <message>
        <source>Schijfcontrole is mislukt: %@</source>
        <translation>磁盘检查失败：%@</translation>
    </message>
    <message>
        <source>%@ is veilig ontdekt en automatisch geselecteerd; er zijn geen mediabytes geopend.</source>
        <translation>已安全发现并自动选择 %@；未打开任何媒体字节。</translation>
    </message>
    <message>
        <source>%@ is veilig ontdekt; kies hem hieronder als je hem wilt scannen. Er zijn geen mediabytes geopend.</source>
        <translation>已安全发现 %@；如需扫描，请在下方选择它。未打开任何媒体字节。</translation>
    </message>
    <message>
        <source>Detectie geslaagd: %@ externe fysieke schijven gevonden.</source>
        <translation>检测成功：找到 %@ 个外部物理磁盘。</translation>
    </message>
    <message>
        <source>%@ externe fysieke schijven veilig ontdekt; kies hieronder de juiste schijf. Er zijn geen mediabytes geopend.</source>
        <translation>已安全发现 %@ 个外部物理磁盘；请在下方选择正确的磁盘。未打开任何媒体字节。</translation>
    </message>
    <message>
        <source>%@ geselecteerd op basis van een stabiele schijfidentiteit.</source>
        <translation>已根据稳定的磁盘标识选择 %@。</translation>
    </message>
    <message>
        <source>Kies eerst een fysieke schijf.</source>
        <translation>请先选择一个物理磁盘。</translation>
    </message>
    <message>
        <source>De root-helper heeft de fysieke schijf uitsluitend-lezen geopend en direct weer gesloten; er zijn nul mediabytes gelezen en nul bronwrites uitgevoerd.</source>
        <translation>root 助手以只读方式打开了物理磁盘并立即关闭；读取了零个媒体字节，对源执行了零次写入。</translation>
    </message>
    <message>
        <source>Schijf is ontkoppeld en klaar voor een toekomstige read-only helper-scan.</source>
        <translation>磁盘已卸载，可用于之后的只读助手扫描。</translation>
    </message>
    <message>
        <source>Schijf klopt, maar is nog gekoppeld. De toekomstige helper ontkoppelt hem vlak voor de scan.</source>
        <translation>磁盘匹配，但仍处于挂载状态。助手会在扫描前卸载它。</translation>
    </message>
    <message>
        <source>De geselecteerde schijf is niet meer aangesloten.</source>
        <translation>所选磁盘已不再连接。</translation>
    </message>
    <message>
        <source>De schijf is veilig gecontroleerd, maar nog niet klaar voor direct openen.</source>
        <translation>磁盘已安全检查，但尚不能直接打开。</translation>
    </message>
    <message>
        <source>De schijf kon niet worden beschermd. Koppel hem niet aan in je bestandsbeheer.</source>
        <translation>无法保护该磁盘。请不要在文件管理器中挂载它。</translation>
    </message>
    <message>
        <source>Een volume op deze schijf is in gebruik en kon niet alleen-lezen worden gemaakt. Sluit bestanden en vensters van deze schijf en kies Vernieuw.</source>
        <translation>该磁盘上的一个卷正在使用，无法设为只读。请关闭该磁盘上的文件和窗口，然后选择“刷新”。</translation>
    </message>
    <message>
        <source>Deze schijf heeft geen herkenbaar volume. Koppel hem niet aan in je bestandsbeheer; Reelkeep leest hem rechtstreeks.</source>
        <translation>该磁盘没有可识别的卷。请不要在文件管理器中挂载它；Reelkeep 会直接读取它。</translation>
    </message>
    <message>
        <source>Een benodigd blok voor deze video is veranderd sinds de scan. Deze video is niet uitgelezen. Je kunt andere video's proberen; de scan blijft bewaard.</source>
        <translation>此视频所需的一个数据块自扫描以来已更改。此视频未被读取。你可以尝试其他视频；扫描会保留。</translation>
    </message>
    <message>
        <source>De opgeslagen blokcontrole is onvolledig of ongeldig. Start een nieuwe scan om deze video veilig uit te lezen; de oude scan blijft bewaard.</source>
        <translation>保存的数据块校验不完整或无效。请开始新的扫描以安全读取此视频；旧扫描会保留。</translation>
    </message>
    <message>
        <source>Automatisch voorbeeld uitgesteld: de schijfsessie is onderbroken. Er is geen nieuwe volledige schijfcontrole gestart.</source>
        <translation>自动预览已推迟：磁盘会话已中断。未开始新的完整磁盘检查。</translation>
    </message>
    <message>
        <source>Het oude scanrapport bevat onvoldoende gegevens voor een begrensd voorbeeld. De scan blijft behouden.</source>
        <translation>旧的扫描报告中的数据不足以生成有限预览。扫描会保留。</translation>
    </message>
    <message>
        <source>De bron is niet bereikbaar. Sluit dezelfde schijf opnieuw aan en probeer nogmaals; de scan is behouden.</source>
        <translation>无法访问来源。请重新连接同一磁盘并再试一次；扫描会保留。</translation>
    </message>
    <message>
        <source>De systeemhelper heeft geen toegang tot de bron. Controleer de systeemtoegang en probeer opnieuw.</source>
        <translation>系统助手无法访问来源。请检查系统访问权限后重试。</translation>
    </message>
    <message>
        <source>Er is onvoldoende tijdelijke opslagruimte. Maak ruimte vrij op de werkschijf en probeer opnieuw.</source>
        <translation>临时存储空间不足。请在工作磁盘上释放空间后重试。</translation>
    </message>
    <message>
        <source>Het scancheckpoint kan niet worden gelezen met deze engine. Werk de app en systeemhelper samen bij; de scan is behouden.</source>
        <translation>此引擎无法读取扫描检查点。请同时更新应用和系统助手；扫描会保留。</translation>
    </message>
    <message>
        <source>De opnieuw aangesloten bron kon niet worden bevestigd. Controleer of dezelfde schijf is aangesloten en probeer opnieuw; de scan is behouden.</source>
        <translation>无法确认重新连接的来源。请检查是否连接的是同一磁盘，然后重试；扫描会保留。</translation>
    </message>
    <message>
        <source>Deze scan heeft zijn grens voor mogelijke beelden bereikt. De resultaten zijn bewaard, maar de voorbereiding kan dit onvolledige rapport niet gebruiken. Opnieuw voorbereiden lost dit niet op.</source>
        <translation>此扫描已达到可能画面的上限。结果已保存，但准备过程无法使用这份不完整的报告。重新准备也无法解决此问题。</translation>
    </message>
    <message>
        <source>De herstelcatalogus kon niet worden opgebouwd uit het scanrapport.</source>
        <translation>无法根据扫描报告建立恢复目录。</translation>
    </message>
    <message>
        <source>Het extractierapport ontbreekt of kan niet worden gelezen.</source>
        <translation>提取报告缺失或无法读取。</translation>
    </message>
    <message>
        <source>De tijdelijke voorbeeldbestanden konden niet aan de app worden overgedragen.</source>
        <translation>无法将临时预览文件交给应用。</translation>
    </message>
    <message>
        <source>De systeemhelper heeft het extractierapport of de tijdelijke bestanden afgekeurd.</source>
        <translation>系统助手拒绝了提取报告或临时文件。</translation>
    </message>
    <message>
        <source>De scanengine kon de geselecteerde beelden niet uitlezen of valideren.</source>
        <translation>扫描引擎无法读取或验证所选画面。</translation>
    </message>
    <message>
        <source>De systeemhelper kon de extractie niet starten.</source>
        <translation>系统助手无法开始提取。</translation>
    </message>
    <message>
        <source>De extractie is niet voltooid. De bron is niet gewijzigd.</source>
        <translation>提取未完成。来源未被更改。</translation>
    </message>
    <message>
        <source>Schijfsessie beveiligen; even wachten tot het systeem de schijf vrijgeeft…</source>
        <translation>正在保护磁盘会话；正在等待系统释放磁盘…</translation>
    </message>
    <message>
        <source>Herstelcatalogus opbouwen uit het scanrapport…</source>
        <translation>正在根据扫描报告建立恢复目录…</translation>
    </message>
    <message>
        <source>Schijf controleren. Volgende voorbeelden gebruiken deze controle zolang de schijfsessie geldig blijft.</source>
        <translation>正在检查磁盘。只要磁盘会话保持有效，后续预览都会使用此检查结果。</translation>
    </message>
    <message>
        <source>Bewaard scanrapport controleren…</source>
        <translation>正在检查已保存的扫描报告…</translation>
    </message>
    <message>
        <source>Bewaard scanrapport lezen…</source>
        <translation>正在读取已保存的扫描报告…</translation>
    </message>
    <message>
        <source>Gevonden videogegevens indexeren…</source>
        <translation>正在为找到的视频数据建立索引…</translation>
    </message>
    <message>
        <source>Alleen de benodigde videoblokken controleren en beelden lezen…</source>
        <translation>仅检查所需的视频数据块并读取画面…</translation>
    </message>
    <message>
        <source>Extractie voorbereiden…</source>
        <translation>正在准备提取…</translation>
    </message>
    <message>
        <source>De schijf komt niet meer overeen met de opgeslagen scan waarop deze zoekactie voortbouwde. Die oude scan blijft bewaard, maar kan niet worden uitgebreid. Start een nieuwe scan van deze schijf.</source>
        <translation>磁盘已不再与此次搜索所依据的已保存扫描一致。旧扫描会保留，但无法扩展。请对此磁盘开始新的扫描。</translation>
    </message>
    <message>
        <source>De verbinding met de schijf is weggevallen. Sluit dezelfde schijf opnieuw aan en hervat; het gelezen deel blijft bewaard.</source>
        <translation>与磁盘的连接已中断。请重新连接同一磁盘并继续；已读取的部分会保留。</translation>
    </message>
    <message>
        <source>Er is te weinig vrije ruimte op de interne schijf. Maak ruimte vrij en hervat.</source>
        <translation>内部磁盘的可用空间不足。请释放空间后继续。</translation>
    </message>
    <message>
        <source>De systeemhelper heeft geen toegang tot de schijf. Controleer de systeemtoegang en probeer opnieuw.</source>
        <translation>系统助手无法访问磁盘。请检查系统访问权限后重试。</translation>
    </message>
    <message>
        <source>De vorige zoekopdracht is mislukt. Probeer het opnieuw.</source>
        <translation>上一次搜索失败。请重试。</translation>
    </message>
    <message>
        <source>Dit referentiebestand gebruikt variabele beeldtiming die nog niet wordt ondersteund. Kies een intact BRAW-referentiebestand met constante beeldtiming van dezelfde camera.</source>
        <translation>此参考文件使用了尚不支持的可变帧时序。请选择同一台摄影机拍摄、帧时序恒定的完好 BRAW 参考文件。</translation>
    </message>
    <message>
        <source>Geen intacte video met dezelfde beeldgrootte (%@ × %@) gevonden om de container van te lenen.</source>
        <translation>未找到帧尺寸相同（%@ × %@）的完好视频，无法借用其容器。</translation>
    </message>
    <message>
        <source>Annuleren…</source>
        <translation>正在取消…</translation>
    </message>
    <message>
        <source>%@ · %@ videogroep · %@</source>
        <translation>%@ · %@ 个视频组 · %@</translation>
    </message>
    <message>
        <source>%@ · %@ videogroepen · %@</source>
        <translation>%@ · %@ 个视频组 · %@</translation>
    </message>
    <message>
        <source>Sluit nu geen schijf aan: Reelkeep bereikt de systeemhelper niet en weet niet of een nieuwe schijf alleen-lezen wordt geopend. Een schijf die al alleen-lezen is geopend blijft dat tot je hem loskoppelt.</source>
        <translation>现在请不要连接磁盘：Reelkeep 无法联系系统助手，不确定新磁盘是否会以只读方式打开。已以只读方式打开的磁盘在断开前会保持只读。</translation>
    </message>
    <message>
        <source>De systeemhelper start. Wacht even met aansluiten.</source>
        <translation>系统助手正在启动。请稍等再连接。</translation>
    </message>
    <message>
        <source>Wacht even met aansluiten: Reelkeep zet het alleen-lezen openen van schijven aan.</source>
        <translation>请稍等再连接：Reelkeep 正在开启以只读方式打开磁盘。</translation>
    </message>
    <message>
        <source>Nog geen bescherming</source>
        <translation>尚无保护</translation>
    </message>
    <message>
        <source>Bescherming niet bevestigd</source>
        <translation>保护未确认</translation>
    </message>
    <message>
        <source>Schijf niet beschermd</source>
        <translation>磁盘未受保护</translation>
    </message>
    <message>
        <source>Bron alleen-lezen</source>
        <translation>源为只读</translation>
    </message>
    <message>
        <source>Sluit de oorspronkelijke schijf opnieuw aan.</source>
        <translation>请重新连接原始磁盘。</translation>
    </message>
    <message>
        <source>De doelschijf kon niet veilig worden vastgesteld.</source>
        <translation>无法安全地确定目标磁盘。</translation>
    </message>
    <message>
        <source>De selectie is te groot.</source>
        <translation>所选内容过大。</translation>
    </message>
    <message>
        <source>Vrije ruimte kon niet worden gecontroleerd.</source>
        <translation>无法检查可用空间。</translation>
    </message>
    <message>
        <source>Naar deze schijf kan niet worden geschreven: hij is alleen-lezen geopend. Beschermt Reelkeep hem als herstelschijf, kies hem dan op het eerste scherm, kies ‘Klaar met deze schijf’ en sluit hem opnieuw aan.</source>
        <translation>无法写入此磁盘：它以只读方式打开。如果 Reelkeep 正将其作为恢复磁盘保护，请在第一个屏幕上选择它，选择“此磁盘已完成”，然后重新连接。</translation>
    </message>
    <message>
        <source>Kies een map op een andere schijf.</source>
        <translation>请选择其他磁盘上的文件夹。</translation>
    </message>
    <message>
        <source>Er is geen werkmap ingesteld, dus de uitvoermap kan niet worden gebruikt. Kies in Instellingen een werkmap.</source>
        <translation>尚未设置工作文件夹，因此无法使用输出文件夹。请在设置中选择工作文件夹。</translation>
    </message>
    <message>
        <source>Onvoldoende vrije ruimte op de doelschijf: %@ nodig, %@ vrij.</source>
        <translation>目标磁盘可用空间不足：需要 %@，可用 %@。</translation>
    </message>
    <message>
        <source>Onvoldoende vrije ruimte op de schijf van de werkmap: %@ nodig, %@ vrij. Maak ruimte vrij of kies in Instellingen een andere werkmap.</source>
        <translation>工作文件夹所在磁盘可用空间不足：需要 %@，可用 %@。请释放空间，或在设置中选择其他工作文件夹。</translation>
    </message>
    <message>
        <source>Onvoldoende vrije ruimte op de systeemschijf van deze computer: Reelkeep heeft daar tijdelijk %@ nodig en er is %@ vrij. Maak ruimte vrij of exporteer minder tegelijk.</source>
        <translation>这台电脑的系统磁盘可用空间不足：Reelkeep 临时需要 %@，可用 %@。请释放空间，或一次导出更少的内容。</translation>
    </message>
    <message>
        <source>Fysieke extractiestatus kon niet worden vernieuwd: %@</source>
        <translation>无法刷新物理提取状态：%@</translation>
    </message>
    <message>
        <source>De exacte frame-extractie is klaar en gehasht. De volgende stap maakt hiervan een valide BRAW-container en preview.</source>
        <translation>精确的帧提取已完成并已计算哈希。下一步将其制作为有效的 BRAW 容器和预览。</translation>
    </message>
    <message>
        <source>Fysieke extractiestatus kon niet worden gelezen: %@</source>
        <translation>无法读取物理提取状态：%@</translation>
    </message>
    <message>
        <source>Fysieke videogroep #%@ is gekozen en kan nu uitsluitend-lezen worden geëxtraheerd.</source>
        <translation>已选择物理视频组 #%@，现在可以只读方式提取。</translation>
    </message>
    <message>
        <source>Kies eerst één gevonden videogroep.</source>
        <translation>请先选择一个找到的视频组。</translation>
    </message>
    <message>
        <source>Groep #%@ wordt nu opnieuw gevalideerd en exact uitgelezen. Dit bewijsbestand is nog geen afspeelbare BRAW.</source>
        <translation>正在重新验证并精确读取组 #%@。此证据文件还不是可播放的 BRAW。</translation>
    </message>
    <message>
        <source>De fysieke extractie kon niet starten: %@</source>
        <translation>无法开始物理提取：%@</translation>
    </message>
    <message>
        <source>Fysieke scanstatus kon niet worden vernieuwd: %@</source>
        <translation>无法刷新物理扫描状态：%@</translation>
    </message>
    <message>
        <source>Kies eerst de fysieke schijf die je wilt scannen.</source>
        <translation>请先选择要扫描的物理磁盘。</translation>
    </message>
    <message>
        <source>De automatische veiligheidscontrole van de schijf is niet geslaagd.</source>
        <translation>磁盘的自动安全检查未通过。</translation>
    </message>
    <message>
        <source>Controleer de geselecteerde fysieke schijf vlak vóór de scan.</source>
        <translation>请在扫描前立即检查所选的物理磁盘。</translation>
    </message>
    <message>
        <source>De fysieke read-only scan is gestart. De schijf blijft ontkoppeld; checkpoint en rapport staan in beveiligde systeemopslag.</source>
        <translation>物理只读扫描已开始。磁盘保持卸载状态；检查点和报告保存在受保护的系统存储中。</translation>
    </message>
    <message>
        <source>De fysieke scan kon niet starten: %@</source>
        <translation>无法开始物理扫描：%@</translation>
    </message>
    <message>
        <source>Fysieke scanstatus kon niet worden gelezen: %@</source>
        <translation>无法读取物理扫描状态：%@</translation>
    </message>
    <message>
        <source>Annuleren is mislukt: %@</source>
        <translation>取消失败：%@</translation>
    </message>
    <message>
        <source>Hervatten is mislukt: %@</source>
        <translation>继续失败：%@</translation>
    </message>
    <message>
        <source>De scan is hervat vanaf het brongebonden checkpoint.</source>
        <translation>扫描已从与源绑定的检查点继续。</translation>
    </message>
    <message>
        <source>Jobs konden niet worden geladen: %@</source>
        <translation>无法加载任务：%@</translation>
    </message>
    <message>
        <source>Kies eerst een bronbestand.</source>
        <translation>请先选择源文件。</translation>
    </message>
    <message>
        <source>De werkmap is nog niet beschikbaar.</source>
        <translation>工作文件夹尚不可用。</translation>
    </message>
    <message>
        <source>Kies eerst de bron voordat je een werkmap kiest.</source>
        <translation>请先选择源，再选择工作文件夹。</translation>
    </message>
    <message>
        <source>Job %@ is veilig aangemaakt.</source>
        <translation>已安全创建任务 %@。</translation>
    </message>
    <message>
        <source>Bestandsmachtiging kon niet worden bewaard: %@</source>
        <translation>无法保存文件权限：%@</translation>
    </message>
    <message>
        <source>Kies beschadigd BRAW-bestand</source>
        <translation>选择损坏的 BRAW 文件</translation>
    </message>
    <message>
        <source>Kies forensische image</source>
        <translation>选择取证镜像</translation>
    </message>
    <message>
        <source>Kies optionele gezonde BRAW-referentie</source>
        <translation>选择可选的完好 BRAW 参考文件</translation>
    </message>
    <message>
        <source>Audio van de gezonde referentie kon niet veilig worden geprofileerd: %@</source>
        <translation>无法安全地分析完好参考文件的音频：%@</translation>
    </message>
    <message>
        <source>Kies bestaande Reelkeep-werkmap</source>
        <translation>选择现有的 Reelkeep 工作文件夹</translation>
    </message>
    <message>
        <source>Werkmapmachtiging kon niet worden bewaard: %@</source>
        <translation>无法保存工作文件夹权限：%@</translation>
    </message>
    <message>
        <source>Groep %@ is als exact framepakket geëxtraheerd.</source>
        <translation>组 %@ 已提取为精确帧包。</translation>
    </message>
    <message>
        <source>Video-only BRAW voor groep %@ is opgebouwd en structureel gevalideerd.</source>
        <translation>组 %@ 的纯视频 BRAW 已构建并通过结构验证。</translation>
    </message>
    <message>
        <source>De officiële Blackmagic RAW SDK decodeerde alle gekozen controleframes.</source>
        <translation>官方 Blackmagic RAW SDK 已解码所有选定的检查帧。</translation>
    </message>
    <message>
        <source>SDK-validatie is afgerond, maar minimaal één controleframe faalde.</source>
        <translation>SDK 验证已完成，但至少有一个检查帧失败。</translation>
    </message>
    <message>
        <source>Watermerkpreview met %@ verspreide beelden is klaar.</source>
        <translation>包含 %@ 张均匀分布画面的水印预览已就绪。</translation>
    </message>
    <message>
        <source>Diagnoserapport kon niet veilig worden geladen: %@</source>
        <translation>无法安全加载诊断报告：%@</translation>
    </message>
    <message>
        <source>De nieuwe BRAW is gevalideerd en de watermerkpreview staat klaar.</source>
        <translation>新的 BRAW 已通过验证，水印预览已就绪。</translation>
    </message>
    <message>
        <source>De nieuwe BRAW is structureel én met de officiële SDK gevalideerd.</source>
        <translation>新的 BRAW 已通过结构验证和官方 SDK 验证。</translation>
    </message>
    <message>
        <source>Minimaal één SDK-controleframe kon niet betrouwbaar worden verwerkt.</source>
        <translation>至少有一个 SDK 检查帧无法可靠处理。</translation>
    </message>
    <message>
        <source>De nieuwe BRAW wacht op de officiële SDK-eindcontrole.</source>
        <translation>新的 BRAW 正在等待官方 SDK 最终检查。</translation>
    </message>
    <message>
        <source>Gevalideerde frames zijn verzameld; containeropbouw volgt.</source>
        <translation>已收集经过验证的帧；接下来构建容器。</translation>
    </message>
    <message>
        <source>Kies een gevonden videogroep en start het herstel.</source>
        <translation>选择一个找到的视频组并开始恢复。</translation>
    </message>
    <message>
        <source>De scan is niet voltooid.</source>
        <translation>扫描未完成。</translation>
    </message>
    <message>
        <source>Herstel voltooid: de nieuwe BRAW en watermerkpreview staan klaar.</source>
        <translation>恢复完成：新的 BRAW 和水印预览已就绪。</translation>
    </message>
    <message>
        <source>Fysiek herstel stopte veilig: %@</source>
        <translation>物理恢复已安全停止：%@</translation>
    </message>
    <message>
        <source>De herstelmap is geen bestaande lokale map.</source>
        <translation>恢复文件夹不是现有的本地文件夹。</translation>
    </message>
    <message>
        <source>Groep #%@ is als video-only BRAW opgebouwd, door de officiële SDK gevalideerd en als watermerkpreview klaargezet.</source>
        <translation>第 %@ 组已重建为仅视频 BRAW，经官方 SDK 验证，并已准备为带水印的预览。</translation>
    </message>
    <message>
        <source>Onderbroken bij afsluiten. Je kunt het voorbeeld opnieuw proberen; de scan is behouden.</source>
        <translation>退出时被中断。你可以重试预览；扫描已保留。</translation>
    </message>
    <message>
        <source>Vorige herstelpoging onderbroken. De scan en eerdere gecontroleerde uitvoer zijn behouden.</source>
        <translation>上次恢复尝试被中断。扫描和之前已验证的输出均已保留。</translation>
    </message>
    <message>
        <source>Vorige selectie hersteld. Controleer de bestemming en ga verder.</source>
        <translation>已恢复上次的选择。请检查目标位置后继续。</translation>
    </message>
    <message>
        <source>De sessie blijft in het geheugen. Sluit de oorspronkelijke bron aan en kies een werkmap op een andere schijf om de voortgang te bewaren. %@</source>
        <translation>会话保留在内存中。请连接原始来源，并在另一块磁盘上选择工作文件夹以保存进度。%@</translation>
    </message>
    <message>
        <source>De sessie is groter dan 4 MiB.</source>
        <translation>会话大于 4 MiB。</translation>
    </message>
    <message>
        <source>Niet alle vondsten konden worden geladen: %@</source>
        <translation>无法加载全部发现项：%@</translation>
    </message>
    <message>
        <source>Er loopt nog een scan, voorbereiding of export. Wacht tot die klaar is of stop die eerst.</source>
        <translation>仍有扫描、准备或导出在进行。请等待其完成，或先将其停止。</translation>
    </message>
    <message>
        <source>De systeemhelper kon zijn gegevens niet verwijderen. Kies eerst ‘Systeemhelper bijwerken’ en probeer het opnieuw.</source>
        <translation>系统助手无法删除其数据。请先选择“更新系统助手”，然后重试。</translation>
    </message>
    <message>
        <source>De systeemhelper kon dit niet verwijderen: %@. Verwijder het zo nodig zelf, met beheerdersrechten.</source>
        <translation>系统助手无法删除以下内容：%@。如有需要，请使用管理员权限自行删除。</translation>
    </message>
    <message>
        <source>De systeemhelper kon zijn opgeslagen gegevens niet verwijderen. Verwijder ze zo nodig zelf, met beheerdersrechten.</source>
        <translation>系统助手无法删除其存储的数据。如有需要，请使用管理员权限自行删除。</translation>
    </message>
    <message>
        <source>De systeemhelper staat uit en kon zijn opgeslagen gegevens niet verwijderen: %@. Zet hem aan en probeer het opnieuw, of verwijder het zelf met beheerdersrechten.</source>
        <translation>系统助手已关闭，无法删除其存储的数据：%@。请将其开启后重试，或使用管理员权限自行删除。</translation>
    </message>
    <message>
        <source>Niet alles in de gegevensmap kon worden verwijderd: %@.</source>
        <translation>数据文件夹中的部分内容无法删除：%@。</translation>
    </message>
    <message>
        <source>Reelkeep kon niet naar de prullenmand. Verwijder %@ met beheerdersrechten of met het pakketbeheer van je systeem.</source>
        <translation>无法将 Reelkeep 移到废纸篓。请使用管理员权限或系统的软件包管理器删除 %@。</translation>
    </message>
    <message>
        <source>Zoeken naar updates mislukte: de updateserver verwees naar een onveilig of ander adres.</source>
        <translation>检查更新失败：更新服务器指向了不安全或其他的地址。</translation>
    </message>
    <message>
        <source>Zoeken naar updates mislukte: het updatebericht is groter dan toegestaan.</source>
        <translation>检查更新失败：更新通知超过了允许的大小。</translation>
    </message>
    <message>
        <source>Zoeken naar updates mislukte: de updateserver is niet bereikbaar.</source>
        <translation>检查更新失败：无法连接更新服务器。</translation>
    </message>
    <message>
        <source>De download van de update mislukte: de server verwees naar een onveilig of ander adres.</source>
        <translation>下载更新失败：服务器指向了不安全或其他的地址。</translation>
    </message>
    <message>
        <source>De download van de update mislukte: het bestand is niet zo groot als aangekondigd. Er is niets bewaard.</source>
        <translation>下载更新失败：文件大小与公布的不符。未保留任何内容。</translation>
    </message>
    <message>
        <source>De download van de update mislukte: de controlesom van het bestand klopt niet. Er is niets bewaard.</source>
        <translation>下载更新失败：文件校验和不匹配。未保留任何内容。</translation>
    </message>
    <message>
        <source>De download van de update mislukte: er kon niet in de downloadmap worden geschreven.</source>
        <translation>下载更新失败：无法写入下载文件夹。</translation>
    </message>
    <message>
        <source>De download van de update mislukte: de server is niet bereikbaar. Er is niets bewaard.</source>
        <translation>下载更新失败：无法连接服务器。未保留任何内容。</translation>
    </message>
    <message>
        <source>Video %@: exacte beelden veilig uitlezen…</source>
        <translation>视频 %@：正在安全读取精确帧…</translation>
    </message>
    <message>
        <source>Video %@: exacte beelden veilig uitlezen… %@</source>
        <translation>视频 %@：正在安全读取精确帧… %@</translation>
    </message>
    <message>
        <source>Eerder beschikbaar voorbeeld staat niet meer in de cache. Maak het opnieuw met de bewaarde scan.</source>
        <translation>之前生成的预览已不在缓存中。请使用保存的扫描重新生成。</translation>
    </message>
    <message>
        <source>De controle van de beelden is gestopt.</source>
        <translation>已停止检查画面。</translation>
    </message>
    <message>
        <source>Video %@: alle beelden controleren (%@ van %@)…</source>
        <translation>视频 %@：正在检查所有画面（%@ / %@）…</translation>
    </message>
    <message>
        <source>Het bestand kon niet worden bewaard omdat de bestandsnaam ongeldig is.</source>
        <translation>无法存储文件，因为文件名无效。</translation>
    </message>
    <message>
        <source>Het bestand kon niet worden bewaard.</source>
        <translation>无法存储文件。</translation>
    </message>
    <message>
        <source>Voorbeeld kon niet worden gelezen.</source>
        <translation>无法读取预览。</translation>
    </message>
    <message>
        <source>STEEKPROEVEN · GEEN DOORLOPENDE VIDEO</source>
        <translation>抽样画面 · 非连续视频</translation>
    </message>
    <message>
        <source>Je keuze kon niet worden bewaard. Controleer de vrije ruimte op deze computer.</source>
        <translation>无法保存你的选择。请检查这台电脑上的可用空间。</translation>
    </message>
    <message>
        <source>Je eerdere keuze kon niet worden gelezen. Kies de delen die je wilt bewaren opnieuw.</source>
        <translation>无法读取你之前的选择。请重新选择要保留的片段。</translation>
    </message>
    <message>
        <source>Dit deel is voorbereid door een eerdere versie van Reelkeep en kan niet worden geëxporteerd. Bereid je beelden opnieuw voor om het te kiezen.</source>
        <translation>此片段由较早版本的 Reelkeep 准备，无法导出。请重新准备你的素材后再选择它。</translation>
    </message>
    <message>
        <source>Dit deel wordt bijgewerkt door de voorbereiding. Kies het zo meteen opnieuw.</source>
        <translation>准备过程正在更新此片段。请稍后再选择它。</translation>
    </message>
    <message>
        <source>Je scan is bewaard. Bereid scènes voor vanuit de beeldposities die erin staan.</source>
        <translation>你的扫描已保存。请根据其中的画面位置准备场景。</translation>
    </message>
    <message>
        <source>Het voorbereiden is onderbroken. Ga verder om de bewaarde beelden opnieuw te gebruiken.</source>
        <translation>准备已中断。继续即可重新使用已保存的画面。</translation>
    </message>
    <message>
        <source>De voortgang kon niet worden bewaard: %@</source>
        <translation>无法保存进度：%@</translation>
    </message>
    <message>
        <source>Voorbereiden gepauzeerd. Je bewaarde beelden worden opnieuw gebruikt als je verdergaat.</source>
        <translation>准备已暂停。继续时将重新使用已保存的画面。</translation>
    </message>
    <message>
        <source>Gepauzeerd: je schijf is niet beschikbaar. Ze is losgekoppeld, of de computer is in slaap gegaan. Het voorbereiden gaat vanzelf verder als de schijf terug is.</source>
        <translation>已暂停：你的磁盘不可用。它已断开连接，或电脑已进入睡眠。磁盘恢复后准备会自动继续。</translation>
    </message>
    <message>
        <source>Je keuze kon niet worden bewaard: %@</source>
        <translation>无法保存你的选择：%@</translation>
    </message>
    <message>
        <source>Beelden ophalen mislukt: %@</source>
        <translation>无法获取画面：%@</translation>
    </message>
    <message>
        <source>De beelden konden niet van de schijf worden gelezen.</source>
        <translation>无法从磁盘读取画面。</translation>
    </message>
    <message>
        <source>Toon beelden</source>
        <translation>显示画面</translation>
    </message>
    <message>
        <source>Beelden ophalen…</source>
        <translation>正在获取画面…</translation>
    </message>
    <message>
        <source>Veilig lokaal herstel</source>
        <translation>安全的本地恢复</translation>
    </message>
    <message>
        <source>Je bron blijft ongewijzigd</source>
        <translation>你的源保持不变</translation>
    </message>
    <message>
        <source>Beveiligd</source>
        <translation>已保护</translation>
    </message>
    <message>
        <source>Audio van gezonde referentie controleren…</source>
        <translation>正在检查健康参考的音频…</translation>
    </message>
    <message>
        <source>Audio-profiel bevestigd: %@ kanalen · %@-bit PCM · %@ Hz</source>
        <translation>音频配置已确认：%@ 声道 · %@ 位 PCM · %@ Hz</translation>
    </message>
    <message>
        <source>Dit bevestigt alleen de referentieparameters. Audio op de beschadigde schijf moet nog apart op eigendom, continuïteit en synchronisatie worden bewezen.</source>
        <translation>这只确认了参考的参数。损坏磁盘上的音频仍需单独证明其归属、连续性和同步。</translation>
    </message>
    <message>
        <source>Referentie-audio is niet geschikt voor de huidige PCM24-analyse.</source>
        <translation>参考音频不适用于当前的 PCM24 分析。</translation>
    </message>
    <message>
        <source>Ontkoppeld</source>
        <translation>已卸载</translation>
    </message>
    <message>
        <source>Nog gekoppeld</source>
        <translation>仍已挂载</translation>
    </message>
    <message>
        <source>Geselecteerd</source>
        <translation>已选择</translation>
    </message>
    <message>
        <source>Selecteer deze schijf als bron voor een read-only scan.</source>
        <translation>选择此磁盘作为只读扫描的源。</translation>
    </message>
    <message>
        <source>vereist</source>
        <translation>必需</translation>
    </message>
    <message>
        <source>Niet geselecteerd</source>
        <translation>未选择</translation>
    </message>
    <message>
        <source>Kies…</source>
        <translation>选择…</translation>
    </message>
    <message>
        <source>Geen werkmap beschikbaar</source>
        <translation>没有可用的工作文件夹</translation>
    </message>
    <message>
        <source>Niet geladen</source>
        <translation>未加载</translation>
    </message>
    <message>
        <source>Niet geregistreerd</source>
        <translation>未注册</translation>
    </message>
    <message>
        <source>Ingeschakeld</source>
        <translation>已启用</translation>
    </message>
    <message>
        <source>Goedkeuring vereist</source>
        <translation>需要批准</translation>
    </message>
    <message>
        <source>Registratie nodig</source>
        <translation>需要注册</translation>
    </message>
    <message>
        <source>Hulp nodig? Schrijf naar %@</source>
        <translation>需要帮助？请写信至 %@</translation>
    </message>
    <message>
        <source>Instellingen</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Over Reelkeep</source>
        <translation>关于 Reelkeep</translation>
    </message>
    <message>
        <source>Reelkeep Help</source>
        <translation>Reelkeep 帮助</translation>
    </message>
    <message>
        <source>De resultaten van de scan worden nog geladen. Ga verder met voorbereiden als dat klaar is.</source>
        <translation>扫描结果仍在加载。加载完成后请继续准备。</translation>
    </message>
    <message>
        <source>Niet alle groepen van de scan konden worden geladen. Ga verder met voorbereiden om het opnieuw te proberen; een nieuwe scan is niet nodig.</source>
        <translation>未能加载扫描的全部分组。继续准备即可重试；无需重新扫描。</translation>
    </message>
    <message>
        <source>Het voorbereiden staat op pauze. Je bewaarde beelden worden weer gebruikt als je verdergaat.</source>
        <translation>准备已暂停。继续时将再次使用已保存的画面。</translation>
    </message>
    <message>
        <source>Je gekozen opnamen zijn voorbereid. Kies meer opnamen, of bereid alle beelden voor.</source>
        <translation>所选录制已准备好。请选择更多录制，或准备全部画面。</translation>
    </message>
    <message>
        <source>Er zijn geen afspeelbare delen voorbereid. Je scan is bewaard; bekijk de details hieronder.</source>
        <translation>没有准备出可播放的片段。扫描已保存；请查看下方详情。</translation>
    </message>
    <message>
        <source>Je delen zijn klaar. Kies de momenten die je wilt bewaren.</source>
        <translation>片段已准备好。请选择想要保留的时刻。</translation>
    </message>
    <message>
        <source>De delen zijn klaar om te bekijken. Sommige opnamen hebben aandacht nodig; zie de details hieronder.</source>
        <translation>片段可以查看了。部分录制需要注意；请查看下方详情。</translation>
    </message>
    <message>
        <source>Opname %@: %@</source>
        <translation>录像 %@：%@</translation>
    </message>
    <message>
        <source>Oude bestandsmachtigingen konden niet worden hersteld; fysieke-schijfdetectie gaat wel door.</source>
        <translation>无法恢复以前的文件权限；物理磁盘检测仍会继续。</translation>
    </message>
    <message>
        <source>Een eerder gekozen map is nu niet bereikbaar, bijvoorbeeld op een schijf die niet is aangesloten. Tot die er weer is gebruikt Reelkeep de standaardmappen.</source>
        <translation>之前选择的文件夹现在无法访问，例如位于未连接的磁盘上。在它恢复之前，Reelkeep 使用标准文件夹。</translation>
    </message>
    <message>
        <source>De standaardwerkmap kon niet worden voorbereid: %@</source>
        <translation>无法准备默认工作文件夹：%@</translation>
    </message>
    <message>
        <source>De systeemhelper is bijgewerkt. Je bestaande scans blijven bewaard.</source>
        <translation>系统助手已更新。你现有的扫描会保留。</translation>
    </message>
    <message>
        <source>Diagnostiek bewaren</source>
        <translation>保存诊断信息</translation>
    </message>
    <message>
        <source>Deze scan kon niet worden verwijderd: %@</source>
        <translation>无法删除此扫描：%@</translation>
    </message>
    <message>
        <source>Deze scan kon niet worden verwijderd; er wordt nog aan gewerkt.</source>
        <translation>无法删除此扫描；它仍在处理中。</translation>
    </message>
    <message>
        <source>Scan verwijderd; %@ vrijgemaakt. De schijf zelf is niet gewijzigd.</source>
        <translation>已删除扫描；释放了 %@。磁盘本身未被更改。</translation>
    </message>
    <message>
        <source>Het voorbeeld kon niet starten. Controleer de bron en de voltooide scan en probeer opnieuw.</source>
        <translation>无法开始预览。请检查来源和已完成的扫描，然后重试。</translation>
    </message>
    <message>
        <source>De werkmap van Reelkeep is niet beschikbaar.</source>
        <translation>Reelkeep 工作文件夹不可用。</translation>
    </message>
    <message>
        <source>Voorbeeld mislukt: %@</source>
        <translation>预览失败：%@</translation>
    </message>
    <message>
        <source>Voorbeeld geannuleerd.</source>
        <translation>预览已取消。</translation>
    </message>
    <message>
        <source>Video %@: voorbeeld opbouwen met profiel %@…</source>
        <translation>视频 %@：正在使用配置文件 %@ 构建预览…</translation>
    </message>
    <message>
        <source>De opgebouwde BRAW bevat niet exact de gevonden beelden.</source>
        <translation>重建的 BRAW 未准确包含找到的帧。</translation>
    </message>
    <message>
        <source>Een deel van de voorbeeldbeelden is beschikbaar. Probeer opnieuw voor de ontbrekende beelden.</source>
        <translation>部分预览图像可用。请重试以获取缺少的图像。</translation>
    </message>
    <message>
        <source>Stoppen is niet bevestigd. De achtergrondopdracht kan nog actief zijn.</source>
        <translation>停止未得到确认。后台任务可能仍在运行。</translation>
    </message>
    <message>
        <source>Automatisch voorbeeld overgeslagen om opslag te begrenzen. Je kunt het later zelf starten.</source>
        <translation>为限制存储空间，已跳过自动预览。你可以稍后自行开始。</translation>
    </message>
    <message>
        <source>Achtergrondopdracht stoppen…</source>
        <translation>正在停止后台任务…</translation>
    </message>
    <message>
        <source>Video %@: nieuwe BRAW opbouwen met profiel %@…</source>
        <translation>视频 %@：正在使用配置文件 %@ 构建新的 BRAW…</translation>
    </message>
    <message>
        <source>%@ van de %@ beelden konden niet volledig worden gedecodeerd. Het controlerapport is bewaard in %@.</source>
        <translation>%@ 帧（共 %@ 帧）无法完全解码。检查报告已保存在 %@。</translation>
    </message>
    <message>
        <source>Herstel mislukt: %@</source>
        <translation>恢复失败：%@</translation>
    </message>
    <message>
        <source>Video %@: opslaan in %@…</source>
        <translation>视频 %@：正在保存到 %@…</translation>
    </message>
    <message>
        <source>Alle %@ beelden gedecodeerd. Zonder audio; timing en kleur komen uit referentieprofiel %@. Beeldinhoud en opnamevolgorde zijn niet bevestigd.</source>
        <translation>全部 %@ 帧均已解码。无音频；时间和颜色来自参考配置文件 %@。画面内容和录制顺序未经确认。</translation>
    </message>
    <message>
        <source>Kies eerst minimaal één video of bestand om te herstellen.</source>
        <translation>请先选择至少一个要恢复的视频或文件。</translation>
    </message>
    <message>
        <source>Blackmagic RAW is niet herbouwd: %@</source>
        <translation>Blackmagic RAW 未重建：%@</translation>
    </message>
    <message>
        <source>Je Blackmagic RAW-opnamen worden herbouwd…</source>
        <translation>正在重建你的 Blackmagic RAW 录像…</translation>
    </message>
    <message>
        <source>Controleer je herstelresultaten.</source>
        <translation>请检查恢复结果。</translation>
    </message>
    <message>
        <source>Er is niets teruggehaald.</source>
        <translation>没有恢复任何内容。</translation>
    </message>
    <message>
        <source>%@ onderdeel is terug.</source>
        <translation>已找回 %@ 项。</translation>
    </message>
    <message>
        <source>%@ onderdelen zijn terug.</source>
        <translation>已找回 %@ 项。</translation>
    </message>
    <message>
        <source>%@ bestand hersteld en opgeslagen in %@.</source>
        <translation>已恢复 %@ 个文件并保存到 %@。</translation>
    </message>
    <message>
        <source>%@ bestanden hersteld en opgeslagen in %@.</source>
        <translation>已恢复 %@ 个文件并保存到 %@。</translation>
    </message>
    <message>
        <source>%@ video hersteld en opgeslagen in %@.</source>
        <translation>已恢复 %@ 个视频并保存到 %@。</translation>
    </message>
    <message>
        <source>%@ video's hersteld en opgeslagen in %@.</source>
        <translation>已恢复 %@ 个视频并保存到 %@。</translation>
    </message>
    <message>
        <source>Herstel gestopt voordat iets werd opgeslagen.</source>
        <translation>恢复已在保存任何内容之前停止。</translation>
    </message>
    <message>
        <source>Video&apos;s</source>
        <translation>视频</translation>
    </message>
    <message>
        <source>Foto&apos;s</source>
        <translation>照片</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>音频</translation>
    </message>
    <message>
        <source>Documenten</source>
        <translation>文档</translation>
    </message>
    <message>
        <source>Overig</source>
        <translation>其他</translation>
    </message>
    <message>
        <source>Nog %@. Met “Alles” kies je deze ook.</source>
        <translation>还有 %@ 个。“全部”也会选中它们。</translation>
    </message>
    <message>
        <source>Toon meer</source>
        <translation>显示更多</translation>
    </message>
    <message>
        <source>Herbouwd</source>
        <translation>已重建</translation>
    </message>
    <message>
        <source>%@ komt terug</source>
        <translation>可恢复 %@</translation>
    </message>
    <message>
        <source>%@ beeld komt terug</source>
        <translation>可恢复 %@ 帧</translation>
    </message>
    <message>
        <source>%@ beelden komen terug</source>
        <translation>可恢复 %@ 帧</translation>
    </message>
    <message>
        <source>Video %@</source>
        <translation>视频 %@</translation>
    </message>
    <message>
        <source>Foto %@</source>
        <translation>照片 %@</translation>
    </message>
    <message>
        <source>Geluid %@</source>
        <translation>音频 %@</translation>
    </message>
    <message>
        <source>Document %@</source>
        <translation>文档 %@</translation>
    </message>
    <message>
        <source>zonder naam gevonden</source>
        <translation>找到时没有名称</translation>
    </message>
    <message>
        <source>Stopping disk activity…</source>
        <translation>正在停止磁盘活动…</translation>
    </message>
    <message>
        <source>Keeping the disk protected while it ejects…</source>
        <translation>推出期间保持磁盘受保护…</translation>
    </message>
    <message>
        <source>Waiting for disk reads to stop…</source>
        <translation>正在等待磁盘读取停止…</translation>
    </message>
    <message>
        <source>Ejecting disk…</source>
        <translation>正在推出磁盘…</translation>
    </message>
    <message>
        <source>Reelkeep kon het uitwerpen niet voorbereiden. De schijf blijft alleen-lezen beschermd; probeer opnieuw.</source>
        <translation>Reelkeep 无法准备弹出。磁盘仍受只读保护；请重试。</translation>
    </message>
    <message>
        <source>De schijf is nog in gebruik. Wacht tot de opdrachten zijn gestopt en probeer uitwerpen opnieuw.</source>
        <translation>磁盘仍在使用中。请等待任务停止后再次尝试弹出。</translation>
    </message>
    <message>
        <source>%@ is veilig uitgeworpen. Je kunt de kabel losmaken; je scan en bewaarde voorbeelden blijven behouden. De schijf blijft beschermd en opent de volgende keer weer alleen-lezen.</source>
        <translation>%@ 已安全弹出。你可以拔下数据线；你的扫描和已保存的预览会保留。磁盘仍受保护，下次仍以只读方式打开。</translation>
    </message>
    <message>
        <source>%@ is veilig uitgeworpen. Je kunt de kabel losmaken; je scan en bewaarde voorbeelden blijven behouden.</source>
        <translation>%@ 已安全弹出。你可以拔下数据线；你的扫描和已保存的预览会保留。</translation>
    </message>
    <message>
        <source>Gereed</source>
        <translation>已完成</translation>
    </message>
    <message>
        <source>Bezig met zoeken…</source>
        <translation>正在搜索…</translation>
    </message>
    <message>
        <source>Voorbereiden…</source>
        <translation>正在准备…</translation>
    </message>
    <message>
        <source>Klaar voor read-only scan</source>
        <translation>已准备好只读扫描</translation>
    </message>
    <message>
        <source>Klaar (wordt bij de scan veilig ontkoppeld)</source>
        <translation>已就绪（扫描时将安全卸载）</translation>
    </message>
    <message>
        <source>Controle vereist</source>
        <translation>需要检查</translation>
    </message>
    <message>
        <source>De namen op deze schijf</source>
        <translation>此磁盘上的名称</translation>
    </message>
    <message>
        <source>konden niet worden gelezen</source>
        <translation>无法读取</translation>
    </message>
    <message>
        <source>worden gelezen, ongeveer een minuut</source>
        <translation>正在读取，约一分钟</translation>
    </message>
    <message>
        <source>gelezen</source>
        <translation>已读取</translation>
    </message>
    <message>
        <source>nog niet gelezen</source>
        <translation>尚未读取</translation>
    </message>
    <message>
        <source>De hele schijf, voor wat zijn naam kwijt is</source>
        <translation>整个磁盘，查找丢失名称的内容</translation>
    </message>
    <message>
        <source>%@ van %@</source>
        <translation>%@ / %@</translation>
    </message>
    <message>
        <source>beoordelen wat er gevonden is</source>
        <translation>正在评估找到的内容</translation>
    </message>
    <message>
        <source>nog ongeveer %@</source>
        <translation>还需约 %@</translation>
    </message>
    <message>
        <source>gestopt bij %@</source>
        <translation>停止于 %@</translation>
    </message>
    <message>
        <source>gestopt</source>
        <translation>已停止</translation>
    </message>
    <message>
        <source>Bestanden die hun naam kwijt zijn</source>
        <translation>丢失名称的文件</translation>
    </message>
    <message>
        <source>er kon niet naar worden gezocht</source>
        <translation>无法搜索</translation>
    </message>
    <message>
        <source>%@ gevonden</source>
        <translation>找到 %@ 个</translation>
    </message>
    <message>
        <source>begint</source>
        <translation>正在开始</translation>
    </message>
    <message>
        <source>niets gevonden</source>
        <translation>未找到任何内容</translation>
    </message>
    <message>
        <source>nog niet gezocht</source>
        <translation>尚未搜索</translation>
    </message>
    <message>
        <source>nadat de hele schijf is gelezen</source>
        <translation>读取整个磁盘之后</translation>
    </message>
    <message>
        <source>Blackmagic RAW-opnamen</source>
        <translation>Blackmagic RAW 录制</translation>
    </message>
    <message>
        <source>%@ kon niet worden klaargemaakt</source>
        <translation>%@ 个无法准备</translation>
    </message>
    <message>
        <source>%@ konden niet worden klaargemaakt</source>
        <translation>%@ 个无法准备</translation>
    </message>
    <message>
        <source>%@ van %@ klaar</source>
        <translation>已完成 %@ / %@</translation>
    </message>
    <message>
        <source>wacht op je schijf</source>
        <translation>正在等待你的磁盘</translation>
    </message>
    <message>
        <source>een eerste blik op elke opname</source>
        <translation>初步查看每个录制</translation>
    </message>
    <message>
        <source>een eerste blik op %@ opname</source>
        <translation>初步查看 %@ 个录制</translation>
    </message>
    <message>
        <source>een eerste blik op %@ opnamen</source>
        <translation>初步查看 %@ 个录制</translation>
    </message>
    <message>
        <source>deze: %@ van %@ beeld</source>
        <translation>当前：%@ / %@ 帧</translation>
    </message>
    <message>
        <source>deze: %@ van %@ beelden</source>
        <translation>当前：%@ / %@ 帧</translation>
    </message>
    <message>
        <source>wacht om te worden klaargemaakt</source>
        <translation>等待准备</translation>
    </message>
    <message>
        <source>Blackmagic RAW · %@ · bewaard zoals je het eerder koos</source>
        <translation>Blackmagic RAW · %@ · 按你之前的选择保存</translation>
    </message>
    <message>
        <source>Blackmagic RAW · %@ · zonder naam gevonden</source>
        <translation>Blackmagic RAW · %@ · 无名称找到</translation>
    </message>
    <message>
        <source>Opname %@</source>
        <translation>录制 %@</translation>
    </message>
    <message>
        <source>ongeveer %@</source>
        <translation>约 %@</translation>
    </message>
    <message>
        <source>Wordt klaargemaakt</source>
        <translation>正在准备</translation>
    </message>
    <message>
        <source>Wordt klaargemaakt · %@%%</source>
        <translation>正在准备 · %@%%</translation>
    </message>
    <message>
        <source>Wacht op zijn beurt</source>
        <translation>等待轮到它</translation>
    </message>
    <message>
        <source>Scannerselectie</source>
        <translation>扫描器选择</translation>
    </message>
    <message>
        <source>Geschikt</source>
        <translation>符合条件</translation>
    </message>
    <message>
        <source>Alleen bewijs</source>
        <translation>仅作证据</translation>
    </message>
    <message>
        <source>%@ bestand is precies zo gekopieerd als het op de schijf stond, en gecontroleerd tegen wat er is gelezen.</source>
        <translation>%@ 个文件已按磁盘上的原样复制，并与读取的内容核对。</translation>
    </message>
    <message>
        <source>%@ bestanden zijn precies zo gekopieerd als ze op de schijf stonden, en gecontroleerd tegen wat er is gelezen.</source>
        <translation>%@ 个文件已按磁盘上的原样复制，并与读取的内容核对。</translation>
    </message>
    <message>
        <source>%@ van %@ bestand is precies zo gekopieerd als het op de schijf stond.</source>
        <translation>%@ / %@ 个文件已按磁盘上的原样复制。</translation>
    </message>
    <message>
        <source>%@ van %@ bestanden zijn precies zo gekopieerd als ze op de schijf stonden.</source>
        <translation>%@ / %@ 个文件已按磁盘上的原样复制。</translation>
    </message>
    <message>
        <source>BRAW-bestand</source>
        <translation>BRAW 文件</translation>
    </message>
    <message>
        <source>Schijfimage</source>
        <translation>磁盘映像</translation>
    </message>
    <message>
        <source>Fysieke schijf</source>
        <translation>物理磁盘</translation>
    </message>
    <message>
        <source>Beschadigd BRAW-bestand</source>
        <translation>损坏的 BRAW 文件</translation>
    </message>
    <message>
        <source>Forensische schijfimage</source>
        <translation>取证磁盘映像</translation>
    </message>
    <message>
        <source>De systeemhelper kan de gekozen schijf ontkoppelen en een hervatbare read-only sectorscan uitvoeren. Rapport en checkpoint blijven in afgeschermde systeemopslag.</source>
        <translation>系统助手可以卸载所选磁盘，并执行可恢复的只读扇区扫描。报告和检查点保存在受保护的系统存储中。</translation>
    </message>
    <message>
        <source>Een forensische image werkt volledig binnen de veilige app-sandbox.</source>
        <translation>Reelkeep 会自行读取取证映像，无需系统助手。</translation>
    </message>
    <message>
        <source>Video %@: intacte video %@ controleren…</source>
        <translation>视频 %@：正在检查完好的视频 %@…</translation>
    </message>
    <message>
        <source>Kies een map op een gezonde schijf met een intacte video van dezelfde camera en instellingen.</source>
        <translation>请选择正常磁盘上的一个文件夹，其中有同一台摄影机以相同设置拍摄的完好视频。</translation>
    </message>
    <message>
        <source>Reelkeep gebruikt de opnamen in %@ bij het herbouwen. Haal je opnamen opnieuw terug.</source>
        <translation>Reelkeep 会在重建时使用 %@ 中的录像。请重新恢复你的录像。</translation>
    </message>
    <message>
        <source>In deze map staat geen hele opname die Reelkeep kan gebruiken. Kies een map met een opname van dezelfde camera, gemaakt met dezelfde instellingen.</source>
        <translation>此文件夹中没有 Reelkeep 可用的完整录像。请选择包含同一台摄影机以相同设置拍摄的录像的文件夹。</translation>
    </message>
    <message>
        <source>Intacte video&apos;s van dezelfde camera zoeken…</source>
        <translation>正在搜索同一台摄影机的完好视频…</translation>
    </message>
    <message>
        <source>Video %@: officiële SDK-controle van beeld %@…</source>
        <translation>视频 %@：正在用官方 SDK 检查第 %@ 帧…</translation>
    </message>
    <message>
        <source>Beeld %@ kon niet worden gedecodeerd.</source>
        <translation>无法解码第 %@ 帧。</translation>
    </message>
    <message>
        <source>Er kon geen venster worden geopend om een map of bestand te kiezen.</source>
        <translation>无法打开用于选择文件夹或文件的窗口。</translation>
    </message>
    <message>
        <source>Reelkeep kon zichzelf niet naar %@ kopiëren. Laat een beheerder het daar als root installeren en open het vanaf daar.</source>
        <translation>Reelkeep 无法将自身复制到 %@。请让管理员以 root 身份将其安装到那里，然后从那里打开。</translation>
    </message>
    <message>
        <source>De systeemhelper kon niet worden afgemeld (%@). Laat een beheerder hem afmelden: als root in een terminal dovrin-helper-registration unregister uitvoeren, uit de map Contents/Library/LaunchServices van Reelkeep.</source>
        <translation>无法注销系统助手（%@）。请让管理员注销它：在终端中以 root 身份运行 Reelkeep 的 Contents/Library/LaunchServices 文件夹中的 dovrin-helper-registration unregister。</translation>
    </message>
    <message>
        <source>Op deze computer ontbreekt pkexec, waarmee Reelkeep om het wachtwoord van een beheerder vraagt. Laat een beheerder daarom dit commando als root uitvoeren in een terminal en kies daarna ‘Controleer opnieuw’:</source>
        <translation>这台电脑上没有 pkexec，Reelkeep 需要用它来请求管理员密码。因此请让管理员在终端中以 root 身份运行此命令，然后选择“重新检查”：</translation>
    </message>
    <message>
        <source>Een beheerder kan de systeemhelper ook zelf registreren: voer dit commando als root uit in een terminal en kies daarna ‘Controleer opnieuw’:</source>
        <translation>管理员也可以自行注册系统助手：在终端中以 root 身份运行此命令，然后选择“重新检查”：</translation>
    </message>
    <message>
        <source>Commando voor de beheerder</source>
        <translation>管理员要运行的命令</translation>
    </message>
    <message>
        <source>Kopieer commando</source>
        <translation>复制命令</translation>
    </message>
    <message>
        <source>Sluit je schijf nog niet aan. Zonder systeemhelper koppelt Linux hem gewoon aan en kan het erop schrijven. Is hij al aangesloten, laat hem dan zitten en gebruik hem niet.</source>
        <translation>先不要连接磁盘。没有系统助手时，Linux 会直接挂载它，并可能向其写入。如果已经连接，请保持连接，但不要使用它。</translation>
    </message>
    <message>
        <source>Sluit je schijf pas nu aan. Schijven die je nu aansluit opent Reelkeep alleen-lezen, zodat Linux er niets op schrijft.</source>
        <translation>现在可以连接磁盘了。现在连接的磁盘会由 Reelkeep 以只读方式打开，Linux 不会向其写入任何内容。</translation>
    </message>
    <message>
        <source>De standaardmap van Reelkeep op deze computer</source>
        <translation>此电脑上的 Reelkeep 标准文件夹</translation>
    </message>
    <message>
        <source>Linux laat de systeemhelper de schijf nog niet rechtstreeks lezen: systemd schermt zijn dienst af van schijven. Laat een beheerder dat opheffen en probeer de scan opnieuw.</source>
        <translation>Linux 还不允许系统助手直接读取磁盘：systemd 将其服务与磁盘隔离。请让管理员解除此限制，然后重试扫描。</translation>
    </message>
    <message>
        <source>Deze build van Reelkeep registreert de systeemhelper niet zelf: dat is bij het bouwen uitgezet. De systeemhelper is wel meegeleverd; een beheerder kan hem registreren met het commando dat Reelkeep toont.</source>
        <translation>此版本的 Reelkeep 不会自行注册系统助手：构建时已关闭此功能。系统助手已随附；管理员可以使用 Reelkeep 显示的命令注册它。</translation>
    </message>
    <message>
        <source>Engineering-build: niet geschikt voor distributie. De systeemhelper is geregistreerd via een ontwikkelaarsinstelling.</source>
        <translation>工程版本：不适合分发。系统助手是通过开发者设置注册的。</translation>
    </message>
    <message>
        <source>De systeemhelper is geregistreerd, maar systemd heeft hem nog niet aangezet. Kies ‘Zet systeemhelper aan’.</source>
        <translation>系统助手已注册，但 systemd 尚未启用它。请选择“启用系统助手”。</translation>
    </message>
    <message>
        <source>De fysieke scan kan pas starten nadat de beperkte systeemhelper actief is en via zijn socket gecontroleerd is.</source>
        <translation>只有受限的系统助手正在运行并已通过其套接字验证后，物理扫描才能开始。</translation>
    </message>
    <message>
        <source>De systeemhelper staat klaar, maar systemd heeft hem nog niet aangezet. Zet hem aan met het wachtwoord van een beheerder (pkexec) en druk daarna opnieuw op Scan.</source>
        <translation>系统助手已就绪，但 systemd 尚未启用它。请使用管理员密码（pkexec）启用它，然后再次按“扫描”。</translation>
    </message>
    <message>
        <source>systemd heeft de bijgewerkte systeemhelper nog niet aangezet. Kies ‘Zet systeemhelper aan’. Je bestaande scans blijven bewaard.</source>
        <translation>systemd 尚未启用已更新的系统助手。请选择“启用系统助手”。你现有的扫描会保留。</translation>
    </message>
    <message>
        <source>Kon niet worden klaargemaakt</source>
        <translation>无法准备</translation>
    </message>
    <message>
        <source>Niets afspeelbaars gevonden</source>
        <translation>未找到可播放的内容</translation>
    </message>
    <message>
        <source>Geen enkel beeld van deze opname kon worden gedecodeerd.</source>
        <translation>此录制中没有任何一帧可以解码。</translation>
    </message>
    <message>
        <source>De beelden van deze opname vormen geen deel dat afspeelt.</source>
        <translation>此录制的帧无法组成可播放的片段。</translation>
    </message>
    <message>
        <source>Er is te weinig vrije ruimte in de beveiligde opslag van de systeemhelper op de systeemschijf van deze computer. Maak daar ruimte vrij en probeer opnieuw.</source>
        <translation>此电脑系统磁盘上系统助手的受保护存储空间不足。请在那里释放空间后重试。</translation>
    </message>
    <message>
        <source>Scène %@</source>
        <translation>场景 %@</translation>
    </message>
    <message>
        <source>Opname %@ · deel %@</source>
        <translation>录制 %@ · 第 %@ 部分</translation>
    </message>
    <message>
        <source>Reelkeep kon de uitgelezen beelden niet controleren: het bestand dat de systeemhelper heeft klaargezet ontbreekt of is onleesbaar. De bron is niet gewijzigd.</source>
        <translation>Reelkeep 无法检查读出的画面：系统助手准备的文件缺失或无法读取。源未被更改。</translation>
    </message>
    <message>
        <source>nog minder dan een minuut</source>
        <translation>还需不到一分钟</translation>
    </message>
    <message>
        <source>De bestandsbeheerder kon niet worden geopend.</source>
        <translation>无法打开文件管理器。</translation>
    </message>
</context>
<context>
    <name>app::AppModel</name>
    <message>
        <source>Schijfdetectie is nog niet uitgevoerd.</source>
        <translation>尚未运行磁盘检测。</translation>
    </message>
</context>
<context>
    <name>app::AutomaticRestoreSteps</name>
    <message>
        <source>videoframes verzamelen</source>
        <translation>收集视频帧</translation>
    </message>
    <message>
        <source>BRAW-container opbouwen</source>
        <translation>构建 BRAW 容器</translation>
    </message>
    <message>
        <source>officiële SDK-validatie</source>
        <translation>官方 SDK 验证</translation>
    </message>
    <message>
        <source>watermerkpreview maken</source>
        <translation>创建带水印的预览</translation>
    </message>
</context>
<context>
    <name>app::BlackmagicRuntime</name>
    <message>
        <source>%@ of %@</source>
        <translation>%@ 或 %@</translation>
    </message>
    <message>
        <source>Op deze schijf staan Blackmagic RAW-opnamen. Om die te tonen en te herbouwen heeft Reelkeep de gratis software ‘Blackmagic RAW %@’ van Blackmagic Design nodig (versie %@). De kopie die in DaVinci Resolve zit, telt niet mee. Installeer het van de supportpagina van Blackmagic Design en kies daarna Controleer opnieuw. Alle andere bestanden werken zonder.</source>
        <translation>此磁盘包含 Blackmagic RAW 录制内容。要显示并重建它们，Reelkeep 需要 Blackmagic Design 的免费软件 ‘Blackmagic RAW %@’（版本 %@）。DaVinci Resolve 中附带的副本不算数。请从 Blackmagic Design 支持页面安装，然后选择“重新检查”。所有其他文件无需它即可使用。</translation>
    </message>
    <message>
        <source>Op deze schijf staan Blackmagic RAW-opnamen. Op deze Mac staat Blackmagic RAW %@; Reelkeep werkt met versie %@. Installeer een van die versies van de supportpagina van Blackmagic Design, waar elke versie onder haar eigen naam staat, en kies daarna Controleer opnieuw. Alle andere bestanden werken zonder.</source>
        <translation>此磁盘包含 Blackmagic RAW 录制内容。此电脑上安装的是 Blackmagic RAW %@；Reelkeep 适用于版本 %@。请从 Blackmagic Design 支持页面安装其中一个版本（每个版本都以各自的名称列出），然后选择“重新检查”。所有其他文件无需它即可使用。</translation>
    </message>
    <message>
        <source>Op Linux zoekt Reelkeep het in de map %@. Die map en alles erin moeten van root zijn en voor niemand anders te wijzigen.</source>
        <translation>在 Linux 上，Reelkeep 会在文件夹 %@ 中查找它。该文件夹及其中的所有内容必须归 root 所有，且其他任何人都不能更改。</translation>
    </message>
</context>
<context>
    <name>app::BlackmagicRuntimeBanner</name>
    <message>
        <source>Blackmagic RAW installeren</source>
        <translation>安装 Blackmagic RAW</translation>
    </message>
    <message>
        <source>Open de supportpagina van Blackmagic Design</source>
        <translation>打开 Blackmagic Design 支持页面</translation>
    </message>
    <message>
        <source>Controleer opnieuw</source>
        <translation>重新检查</translation>
    </message>
</context>
<context>
    <name>app::BrawSoundTally</name>
    <message>
        <source>Het geluid is mee teruggekomen.</source>
        <translation>声音也一起恢复了。</translation>
    </message>
    <message>
        <source>%@ ervan heeft het geluid teruggekregen.</source>
        <translation>其中 %@ 个恢复了声音。</translation>
    </message>
    <message>
        <source>%@ ervan hebben het geluid teruggekregen.</source>
        <translation>其中 %@ 个恢复了声音。</translation>
    </message>
    <message>
        <source>Waar het geluid verloren ging, is het stil.</source>
        <translation>声音丢失的地方为静音。</translation>
    </message>
    <message>
        <source>In %@ ervan is het geluid stil waar het verloren ging.</source>
        <translation>其中 %@ 个在声音丢失处为静音。</translation>
    </message>
    <message>
        <source>Alleen beeld: het geluid kon niet worden teruggehaald.</source>
        <translation>仅有画面：无法恢复声音。</translation>
    </message>
    <message>
        <source>Alleen beeld: van geen van deze opnamen kon het geluid worden teruggehaald.</source>
        <translation>仅有画面：这些录制均无法恢复声音。</translation>
    </message>
    <message>
        <source>%@ ervan bevat alleen beeld: het geluid kon niet worden teruggehaald.</source>
        <translation>其中 %@ 个仅有画面：无法恢复声音。</translation>
    </message>
    <message>
        <source>%@ ervan bevatten alleen beeld: het geluid kon niet worden teruggehaald.</source>
        <translation>其中 %@ 个仅有画面：无法恢复声音。</translation>
    </message>
</context>
<context>
    <name>app::CameraRecordingFormat</name>
    <message>
        <source>ARRIRAW-beeld</source>
        <translation>ARRIRAW 图像</translation>
    </message>
    <message>
        <source>ARRIRAW HDE-beeld</source>
        <translation>ARRIRAW HDE 图像</translation>
    </message>
    <message>
        <source>MXF-video</source>
        <translation>MXF 视频</translation>
    </message>
    <message>
        <source>QuickTime-video</source>
        <translation>QuickTime 视频</translation>
    </message>
    <message>
        <source>MP4-video</source>
        <translation>MP4 视频</translation>
    </message>
    <message>
        <source>Videobestand</source>
        <translation>视频文件</translation>
    </message>
</context>
<context>
    <name>app::CarvedFileEntry</name>
    <message>
        <source>Volledig bereik gevonden</source>
        <translation>已找到完整范围</translation>
    </message>
    <message>
        <source>Beelden zonder bestandsbegin · wordt bij export opgebouwd</source>
        <translation>缺少文件开头的帧 · 导出时重建</translation>
    </message>
    <message>
        <source>Onvolledig bereik · wordt bij export opgebouwd</source>
        <translation>范围不完整 · 导出时重建</translation>
    </message>
    <message>
        <source>Onvolledig bereik</source>
        <translation>范围不完整</translation>
    </message>
</context>
<context>
    <name>app::CatalogFileEntry</name>
    <message>
        <source>Niet uitleesbaar</source>
        <translation>无法读取</translation>
    </message>
    <message>
        <source>Verwijderd · de plek hoort nu bij een bestand dat nog op de schijf staat</source>
        <translation>已删除 · 该位置现属于仍在磁盘上的文件</translation>
    </message>
    <message>
        <source>Verwijderd · beschadigd, wordt bij export opgebouwd</source>
        <translation>已删除 · 已损坏，导出时重建</translation>
    </message>
    <message>
        <source>Op de schijf · beschadigd, wordt bij export opgebouwd</source>
        <translation>在磁盘上 · 已损坏，导出时重建</translation>
    </message>
    <message>
        <source>Verwijderd</source>
        <translation>已删除</translation>
    </message>
    <message>
        <source>Verwijderd · structuur intact</source>
        <translation>已删除 · 结构完好</translation>
    </message>
    <message>
        <source>Verwijderd · lege index</source>
        <translation>已删除 · 索引为空</translation>
    </message>
    <message>
        <source>Verwijderd · index onvolledig</source>
        <translation>已删除 · 索引不完整</translation>
    </message>
    <message>
        <source>Verwijderd · beschadigd of overschreven</source>
        <translation>已删除 · 已损坏或被覆盖</translation>
    </message>
    <message>
        <source>Staat nog op de schijf</source>
        <translation>仍在磁盘上</translation>
    </message>
    <message>
        <source>Op de schijf · index compleet</source>
        <translation>在磁盘上 · 索引完整</translation>
    </message>
    <message>
        <source>Op de schijf · lege index, opent niet</source>
        <translation>在磁盘上 · 索引为空，无法打开</translation>
    </message>
    <message>
        <source>Op de schijf · index onvolledig</source>
        <translation>在磁盘上 · 索引不完整</translation>
    </message>
    <message>
        <source>Op de schijf · beschadigd</source>
        <translation>在磁盘上 · 已损坏</translation>
    </message>
</context>
<context>
    <name>app::ConnectionAdvice</name>
    <message>
        <source>Deze schijf geeft niet twee keer hetzelfde: van %@ stukjes die twee keer gelezen zijn, kwamen er %@ anders terug. Een kaart die het begeeft of een slechte kaartlezer, hub of kabel doet dit, en wat je nu terughaalt kan fouten bevatten die niet in je opnamen zitten. Probeer een andere kaartlezer, poort of kabel en zoek opnieuw. Blijft het zo, breng de kaart dan naar een datarecoverylab.</source>
        <translation>此磁盘两次读取的结果不一致：在读取了两次的 %@ 个数据块中，有 %@ 个返回了不同的内容。这是由即将损坏的存储卡或不良的读卡器、集线器或数据线造成的，您现在恢复的内容可能包含录制文件中原本没有的错误。请换用其他读卡器、端口或数据线后重新搜索。如果情况依旧，请将存储卡送到数据恢复实验室。</translation>
    </message>
    <message>
        <source>Trage verbinding: deze schijf zit op %@, en daarover gaat hoogstens ongeveer %@ per seconde. De hele schijf lezen duurt minstens %@. Een zwakke of oude kabel, een hub of een trage poort doet dit: met een andere kabel of poort kan het vele malen sneller.</source>
        <translation>连接速度慢：此磁盘通过 %@ 连接，最多只能传输每秒约 %@。读取整个磁盘至少需要 %@。这是由质量差或老旧的数据线、集线器或低速端口造成的：换用其他数据线或端口，速度可能快很多倍。</translation>
    </message>
    <message>
        <source>De verbinding met deze schijf viel %@ keer weg. Dat doet een zwakke kabel of een losse stekker. Gebruik een andere kabel of poort voordat je verdergaat.</source>
        <translation>与此磁盘的连接已断开 %@ 次。这是由质量差的数据线或松动的插头造成的。请在继续之前换用其他数据线或端口。</translation>
    </message>
    <message>
        <source>Er is al %@ bijna niets gelezen. Misschien werkt de schijf aan een beschadigde plek, of is de kabel of poort zwak. Duurt dit voort, stop dan, probeer een andere kabel of poort en ga verder.</source>
        <translation>已有 %@ 几乎没有读取到任何数据。磁盘可能正在处理损坏的区域，或者数据线或端口不稳定。如果持续如此，请停止，换用其他数据线或端口后继续。</translation>
    </message>
    <message>
        <source>Het lezen gaat heel langzaam: %@ per seconde of minder. Dat kan aan de schijf of kaart zelf liggen, of aan een zwakke kabel, kaartlezer of poort. Blijft het zo traag, stop dan, probeer een andere kabel of poort en ga verder.</source>
        <translation>读取速度非常慢：每秒 %@ 或更低。原因可能在于磁盘或存储卡本身，也可能在于质量差的数据线、读卡器或端口。如果一直这么慢，请停止，换用其他数据线或端口后继续。</translation>
    </message>
    <message>
        <source>Trage verbinding: deze schijf zit op %@, en daarover gaat hoogstens ongeveer %@ per seconde. Een zwakke of oude kabel, een hub of een trage poort doet dit: met een andere kabel of poort kan het vele malen sneller.</source>
        <translation>连接速度慢：此磁盘通过 %@ 连接，最多只能传输每秒约 %@。这是由质量差或老旧的数据线、集线器或低速端口造成的：换用其他数据线或端口，速度可能快很多倍。</translation>
    </message>
    <message>
        <source>Er is even bijna niets gelezen. Misschien werkt de schijf aan een beschadigde plek, of is de kabel of poort zwak. Duurt dit voort, stop dan, probeer een andere kabel of poort en ga verder.</source>
        <translation>刚才有一小会儿几乎没有读取到任何数据。磁盘可能正在处理损坏的区域，或者数据线或端口不稳定。如果持续如此，请停止，换用其他数据线或端口后继续。</translation>
    </message>
    <message>
        <source>Er is al een tijd bijna niets gelezen. Misschien werkt de schijf aan een beschadigde plek, of is de kabel of poort zwak. Duurt dit voort, stop dan, probeer een andere kabel of poort en ga verder.</source>
        <translation>已有一段时间几乎没有读取到任何数据。磁盘可能正在处理损坏的区域，或者数据线或端口不稳定。如果持续如此，请停止，换用其他数据线或端口后继续。</translation>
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
        <translation>关于 Reelkeep</translation>
    </message>
    <message>
        <source>Zoek naar updates…</source>
        <translation>检查更新…</translation>
    </message>
    <message>
        <source>Instellingen…</source>
        <translation>设置…</translation>
    </message>
    <message>
        <source>Reelkeep afsluiten</source>
        <translation>退出 Reelkeep</translation>
    </message>
    <message>
        <source>Archief</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>Nieuw venster</source>
        <translation>新建窗口</translation>
    </message>
    <message>
        <source>Nieuwe diagnose</source>
        <translation>新建诊断</translation>
    </message>
    <message>
        <source>Vernieuw jobs</source>
        <translation>刷新任务</translation>
    </message>
    <message>
        <source>Geavanceerde weergave</source>
        <translation>高级视图</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>Reelkeep Help</source>
        <translation>Reelkeep 帮助</translation>
    </message>
    <message>
        <source>Meer menu’s</source>
        <translation>更多菜单</translation>
    </message>
</context>
<context>
    <name>app::EngineClientError</name>
    <message>
        <source>De engine-manifest ontbreekt: %@</source>
        <translation>引擎清单缺失：%@</translation>
    </message>
    <message>
        <source>De engine-manifest is ongeldig: %@</source>
        <translation>引擎清单无效：%@</translation>
    </message>
    <message>
        <source>De engine-hash wijkt af (verwacht %@, gevonden %@).</source>
        <translation>引擎哈希不一致（预期 %@，实际 %@）。</translation>
    </message>
    <message>
        <source>De SDK-helper-hash wijkt af (verwacht %@, gevonden %@).</source>
        <translation>SDK 助手哈希不一致（预期 %@，实际 %@）。</translation>
    </message>
    <message>
        <source>De rapport-hash wijkt af (verwacht %@, gevonden %@).</source>
        <translation>报告哈希不一致（预期 %@，实际 %@）。</translation>
    </message>
    <message>
        <source>Engine-opdracht mislukt (status %@): %@</source>
        <translation>引擎命令失败（状态 %@）：%@</translation>
    </message>
    <message>
        <source>Reelkeep kon een eigen tussenresultaat niet lezen. Probeer het opnieuw. Lukt het weer niet, exporteer dan de diagnostiek en stuur die naar support.</source>
        <translation>Reelkeep 无法读取自己的一个中间结果。请重试。如果仍然失败，请导出诊断信息并发送给支持团队。</translation>
    </message>
    <message>
        <source>De gecontroleerde dovrin-engine is niet gevonden. Bouw eerst de release-engine.</source>
        <translation>未找到经过验证的 dovrin 引擎。请先构建发布版引擎。</translation>
    </message>
    <message>
        <source>De gecontroleerde Blackmagic RAW SDK-helper is niet gevonden.</source>
        <translation>未找到经过验证的 Blackmagic RAW SDK 助手。</translation>
    </message>
    <message>
        <source>De engine gaf meer JSON-uitvoer dan de GUI veilig accepteert.</source>
        <translation>引擎输出的 JSON 超出了界面可以安全接受的量。</translation>
    </message>
    <message>
        <source>Deze job draait al vanuit de applicatie.</source>
        <translation>此任务已在应用中运行。</translation>
    </message>
</context>
<context>
    <name>app::FullDiskAccessCard</name>
    <message>
        <source>Werkt het daarna nog niet?</source>
        <translation>仍然不行？</translation>
    </message>
    <message>
        <source>Herstart systeemhelper</source>
        <translation>重新启动系统助手</translation>
    </message>
    <message>
        <source>Dit heb ik gedaan</source>
        <translation>我已完成</translation>
    </message>
    <message>
        <source>In de map die de eerste knop toont, zet een beheerder in de aanvulling op com.dovrin.privileged-helper.service PrivateDevices=no en DeviceAllow=block-* r, of haalt hij DevicePolicy=closed of strict weg, en voert hij daarna als root systemctl daemon-reload uit. De systeemhelper is DovrinPrivilegedHelper in Contents/Library/LaunchServices van Reelkeep; dovrin leest de schijf. Verplaats niets uit Reelkeep naar een andere map.</source>
        <translation>在第一个按钮显示的文件夹中，管理员在 com.dovrin.privileged-helper.service 的补充配置里设置 PrivateDevices=no 和 DeviceAllow=block-* r，或删除 DevicePolicy=closed 或 strict，然后以 root 身份运行 systemctl daemon-reload。系统助手是 Reelkeep 的 Contents/Library/LaunchServices 中的 DovrinPrivilegedHelper；dovrin 负责读取磁盘。不要把 Reelkeep 中的任何内容移到其他文件夹。</translation>
    </message>
    <message>
        <source>Laatste stap: toegang tot schijven</source>
        <translation>最后一步：磁盘访问权限</translation>
    </message>
    <message>
        <source>Linux laat de systeemhelper je schijf nog niet rechtstreeks lezen: systemd schermt zijn dienst af van schijven. Laat een beheerder dat opheffen en zoek daarna opnieuw.</source>
        <translation>Linux 还不允许系统助手直接读取你的磁盘：systemd 将其服务与磁盘隔离。请让管理员解除此限制，然后重新搜索。</translation>
    </message>
    <message>
        <source>Nog één stap: de systeemhelper leest je schijf als root, maar systemd kan zijn dienst van schijven afschermen. Reelkeep kijkt of de dienst schijven mag lezen. Dit scherm gaat vanzelf verder zodra het is gelukt.</source>
        <translation>还差一步：系统助手以 root 身份读取磁盘，但 systemd 可能会将其服务与磁盘隔离。Reelkeep 会检查该服务是否可以读取磁盘。一旦成功，此屏幕会自动继续。</translation>
    </message>
    <message>
        <source>Reelkeep ziet de wijziging vanzelf; opnieuw openen is niet nodig. Daarna kun je zoeken.</source>
        <translation>Reelkeep 会自动发现更改，无需重新打开。之后即可搜索。</translation>
    </message>
    <message>
        <source>Toegang tot schijven nodig</source>
        <translation>需要磁盘访问权限</translation>
    </message>
    <message>
        <source>Toon Reelkeep in bestandsbeheer</source>
        <translation>在文件管理器中显示 Reelkeep</translation>
    </message>
    <message>
        <source>Toon de instellingen van de systeemhelper</source>
        <translation>显示系统助手的设置</translation>
    </message>
    <message>
        <source>Zoek daarna opnieuw; Reelkeep hoeft daarvoor niet opnieuw te starten.</source>
        <translation>然后重新搜索；Reelkeep 无需为此重新启动。</translation>
    </message>
</context>
<context>
    <name>app::HelperClientFailure</name>
    <message>
        <source>De systeemhelper gaf een antwoord dat Reelkeep niet kan lezen. Start Reelkeep opnieuw.</source>
        <translation>系统助手返回了 Reelkeep 无法读取的回复。请重新启动 Reelkeep。</translation>
    </message>
</context>
<context>
    <name>app::HelperReadinessBanner</name>
    <message>
        <source>Eerst: de systeemhelper installeren</source>
        <translation>首先：安装系统助手</translation>
    </message>
    <message>
        <source>Installeer systeemhelper</source>
        <translation>安装系统助手</translation>
    </message>
    <message>
        <source>Deze build staat geen helperregistratie toe.</source>
        <translation>此版本不允许注册助手。</translation>
    </message>
    <message>
        <source>Systeemhelper bijwerken</source>
        <translation>更新系统助手</translation>
    </message>
    <message>
        <source>Deze app en de actieve systeemhelper horen niet bij elkaar. Werk de helper bij voordat je verdergaat. Je scans en herstelbestanden blijven bewaard.</source>
        <translation>此应用与正在运行的系统助手不匹配。请先更新助手再继续。你的扫描和恢复的文件会被保留。</translation>
    </message>
    <message>
        <source>De systeemhelper antwoordt niet zoals deze versie verwacht. Is Reelkeep net bijgewerkt of verplaatst, kies dan ‘Werk systeemhelper bij’. Heb je hem net toegestaan, dan gaat dit scherm vanzelf verder.</source>
        <translation>系统助手的响应与此版本的预期不符。如果 Reelkeep 刚刚更新或移动过，请选择“更新系统助手”。如果你刚刚允许了它，此页面会自动继续。</translation>
    </message>
    <message>
        <source>Werk systeemhelper bij</source>
        <translation>更新系统助手</translation>
    </message>
    <message>
        <source>Controleer opnieuw</source>
        <translation>重新检查</translation>
    </message>
    <message>
        <source>Toestemming nodig</source>
        <translation>需要许可</translation>
    </message>
    <message>
        <source>Wachten op je toestemming…</source>
        <translation>正在等待你的许可…</translation>
    </message>
    <message>
        <source>De systeemhelper is nog niet beschikbaar.</source>
        <translation>系统助手尚不可用。</translation>
    </message>
    <message>
        <source>De systeemhelper staat op zijn plek, maar systemd heeft hem nog niet aangezet. Zet hem aan; pkexec vraagt daarbij om het wachtwoord van een beheerder. Dit scherm gaat vanzelf verder zodra dat is gebeurd.</source>
        <translation>系统助手已就位，但 systemd 尚未启用它。请启用它；pkexec 会要求输入管理员密码。完成后此屏幕会自动继续。</translation>
    </message>
    <message>
        <source>Installeer Reelkeep eerst op zijn vaste plek</source>
        <translation>请先将 Reelkeep 安装到固定位置</translation>
    </message>
    <message>
        <source>Installeer en open opnieuw</source>
        <translation>安装并重新打开</translation>
    </message>
    <message>
        <source>Reelkeep draait nu vanaf een plek die niet alleen een beheerder kan wijzigen, of vanaf een andere schijf. systemd start de systeemhelper als root, dus vanaf daar kan hij niet worden geïnstalleerd of bijgewerkt. Reelkeep kan zichzelf naar %@ kopiëren, met het wachtwoord van een beheerder (pkexec), en daar opnieuw openen.</source>
        <translation>Reelkeep 当前运行的位置并非只有管理员才能更改，或者位于另一块磁盘上。systemd 以 root 身份启动系统助手，因此无法从那里安装或更新它。Reelkeep 可以在输入管理员密码（pkexec）后将自身复制到 %@，并从那里重新打开。</translation>
    </message>
    <message>
        <source>Reelkeep heeft een systeemhelper nodig om je schijf alleen-lezen te openen en rechtstreeks te lezen. Reelkeep registreert hem bij systemd, dat hem als root start wanneer Reelkeep hem nodig heeft; pkexec vraagt daarvoor om het wachtwoord van een beheerder. Doe dit voordat je de schijf aansluit: tot de helper werkt, koppelt Linux een aangesloten schijf gewoon aan en kan het erop schrijven.</source>
        <translation>Reelkeep 需要一个系统助手，才能以只读方式打开并直接读取你的磁盘。Reelkeep 会向 systemd 注册它，systemd 会在 Reelkeep 需要时以 root 身份启动它；为此，pkexec 会要求输入管理员密码。请在连接磁盘之前完成此操作：在助手正常工作之前，Linux 会直接挂载已连接的磁盘，并可能向其写入。</translation>
    </message>
    <message>
        <source>Zet systeemhelper aan</source>
        <translation>启用系统助手</translation>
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
<context>
    <name>app::PhysicalScanActivity</name>
    <message>
        <source>Duur onbekend</source>
        <translation>时长未知</translation>
    </message>
    <message>
        <source>minder dan een minuut</source>
        <translation>不到一分钟</translation>
    </message>
    <message>
        <source>%@ min</source>
        <translation>%@ 分钟</translation>
    </message>
    <message>
        <source>%@ u %@ min</source>
        <translation>%@ 小时 %@ 分钟</translation>
    </message>
    <message>
        <source>Gevonden beelden controleren</source>
        <translation>正在检查找到的画面</translation>
    </message>
    <message>
        <source>Gecontroleerde beelden aan de frames koppelen</source>
        <translation>正在将已检查的图像与帧对应</translation>
    </message>
    <message>
        <source>Bewaarde gegevens controleren en ontbrekende beelden zoeken</source>
        <translation>正在检查已保存的数据并查找缺失的画面</translation>
    </message>
    <message>
        <source>Controleren of de schijf twee keer hetzelfde geeft</source>
        <translation>正在检查磁盘两次读取的数据是否相同</translation>
    </message>
    <message>
        <source>Schijf lezen en bestanden zoeken</source>
        <translation>正在读取磁盘并查找文件</translation>
    </message>
    <message>
        <source>Doorgang 1 van 2: beelden zoeken</source>
        <translation>第 1 遍，共 2 遍：查找画面</translation>
    </message>
    <message>
        <source>Doorgang 2 van 2: hele schijf controleren</source>
        <translation>第 2 遍，共 2 遍：检查整个磁盘</translation>
    </message>
    <message>
        <source>Gevonden beelden groeperen</source>
        <translation>正在对找到的画面分组</translation>
    </message>
    <message>
        <source>Voorbereiden…</source>
        <translation>正在准备…</translation>
    </message>
    <message>
        <source>Annuleren…</source>
        <translation>正在取消…</translation>
    </message>
</context>
<context>
    <name>app::PrivilegedHelperClientError</name>
    <message>
        <source>De systeemhelperinterface kon niet worden geopend.</source>
        <translation>无法打开系统助手接口。</translation>
    </message>
    <message>
        <source>De systeemhelper gaf geen veilig statuscontract terug.</source>
        <translation>系统助手未返回安全的状态约定。</translation>
    </message>
    <message>
        <source>De systeemhelper hoort bij een andere appversie. Werk de systeemhelper bij om veilig verder te gaan. Bestaande scans blijven behouden.</source>
        <translation>系统助手属于另一个应用版本。请更新系统助手以安全地继续。现有扫描将保留。</translation>
    </message>
    <message>
        <source>De systeemhelper kon de uitsluitend-lezen apparaatopening niet bewijzen.</source>
        <translation>系统助手无法证明设备是以只读方式打开的。</translation>
    </message>
    <message>
        <source>De systeemhelper gaf geen veilig fysiek-scanjobcontract terug.</source>
        <translation>系统助手未返回安全的物理扫描任务约定。</translation>
    </message>
    <message>
        <source>De systeemhelper gaf geen veilig fysiek-extractiecontract terug.</source>
        <translation>系统助手未返回安全的物理提取约定。</translation>
    </message>
    <message>
        <source>De systeemhelper antwoordde niet binnen 30 seconden.</source>
        <translation>系统助手未在 30 秒内响应。</translation>
    </message>
    <message>
        <source>De systeemhelper is niet bereikbaar. Controleer of Reelkeep volledig is geïnstalleerd en probeer opnieuw.</source>
        <translation>无法连接系统助手。请检查 Reelkeep 是否已完整安装，然后重试。</translation>
    </message>
    <message>
        <source>De systeemhelper weigert deze app verder te bedienen. Start Reelkeep opnieuw.</source>
        <translation>系统助手拒绝继续为此应用服务。请重新启动 Reelkeep。</translation>
    </message>
    <message>
        <source>De systeemhelper gaf een antwoord dat Reelkeep niet kan lezen. Start Reelkeep opnieuw.</source>
        <translation>系统助手返回了 Reelkeep 无法读取的回复。请重新启动 Reelkeep。</translation>
    </message>
</context>
<context>
    <name>app::PrivilegedHelperRegistrationError</name>
    <message>
        <source>De systeemhelper wordt niet geregistreerd: Reelkeep staat op een plek die niet alleen door de beheerder te wijzigen is (%@). Installeer Reelkeep als beheerder en start het vanaf daar.</source>
        <translation>系统助手未注册：Reelkeep 所在的位置并非只有管理员可以更改（%@）。请以管理员身份安装 Reelkeep 并从那里启动。</translation>
    </message>
    <message>
        <source>Registratie van de systeemhelper mislukt: %@</source>
        <translation>注册系统助手失败：%@</translation>
    </message>
</context>
<context>
    <name>app::ReelkeepDiagnostic</name>
    <message>
        <source>Technische details</source>
        <translation>技术详情</translation>
    </message>
    <message>
        <source>Kopieer details</source>
        <translation>复制详情</translation>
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
        <translation>保存的分析与这些数据不符。先前的结果已保留。</translation>
    </message>
</context>
<context>
    <name>app::SourceDisconnected</name>
    <message>
        <source>Sluit de oorspronkelijke schijf opnieuw aan.</source>
        <translation>请重新连接原始磁盘。</translation>
    </message>
</context>
<context>
    <name>app::UninstallSection</name>
    <message>
        <source>Reelkeep verwijderen</source>
        <translation>移除 Reelkeep</translation>
    </message>
    <message>
        <source>Verwijdert de systeemhelper, de alleen-lezen bescherming van je herstelschijven en wat de helper op deze computer bewaart. Bestanden die je hebt geëxporteerd en je werkmap blijven staan.</source>
        <translation>移除系统助手、恢复磁盘的只读保护，以及助手在这台电脑上存储的内容。你导出的文件和工作文件夹会保留。</translation>
    </message>
    <message>
        <source>Verwijder ook mijn voorbereide fragmenten, selecties en instellingen</source>
        <translation>同时移除我准备好的片段、选择和设置</translation>
    </message>
    <message>
        <source>Verwijder van deze computer…</source>
        <translation>从这台电脑移除…</translation>
    </message>
    <message>
        <source>Er loopt nog een scan, voorbereiding of export. Wacht tot die klaar is of stop die eerst.</source>
        <translation>仍有扫描、准备或导出在进行。请等待其完成，或先将其停止。</translation>
    </message>
    <message>
        <source>Reelkeep van deze computer verwijderen?</source>
        <translation>要从这台电脑移除 Reelkeep 吗？</translation>
    </message>
    <message>
        <source>Herstelschijven worden daarna niet meer alleen-lezen aangekoppeld. Scans op deze computer zijn daarna weg; de schijven zelf blijven ongewijzigd.</source>
        <translation>之后恢复磁盘将不再以只读方式挂载。这台电脑上的扫描将被删除；磁盘本身保持不变。</translation>
    </message>
    <message>
        <source>Verwijder</source>
        <translation>移除</translation>
    </message>
    <message>
        <source>Annuleer</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>De systeemonderdelen zijn verwijderd.</source>
        <translation>系统组件已移除。</translation>
    </message>
    <message>
        <source>Verplaats Reelkeep naar de prullenmand en sluit af</source>
        <translation>将 Reelkeep 移到废纸篓并退出</translation>
    </message>
</context>
<context>
    <name>app::OriginalFileExport</name>
    <message>
        <source>%@ gekopieerde opname heeft een lege beeldenlijst en gaat zo niet open. De inhoud is ongewijzigd gekopieerd. Biedt de lijst aan om haar te herbouwen, kies haar daar dan opnieuw.</source>
        <translation>%@ 个已复制的录制的画面列表为空，因此无法直接打开。其内容已原样复制。如果列表提供重建选项，请在那里再次选择它。</translation>
    </message>
    <message>
        <source>%@ gekopieerde opnamen hebben een lege beeldenlijst en gaan zo niet open. De inhoud is ongewijzigd gekopieerd. Biedt de lijst aan om ze te herbouwen, kies ze daar dan opnieuw.</source>
        <translation>%@ 个已复制的录制的画面列表为空，因此无法直接打开。其内容已原样复制。如果列表提供重建选项，请在那里再次选择它们。</translation>
    </message>
    <message>
        <source>%@ gekopieerde opname staat maar voor een deel in haar beeldenlijst. Ze gaat misschien open, maar wat na het laatste beeld in die lijst komt, wordt niet afgespeeld.</source>
        <translation>%@ 个已复制的录制只有一部分列在其画面列表中。它也许能打开，但该列表最后一个画面之后的内容不会播放。</translation>
    </message>
    <message>
        <source>%@ gekopieerde opnamen staan maar voor een deel in hun beeldenlijst. Ze gaan misschien open, maar wat na het laatste beeld in die lijst komt, wordt niet afgespeeld.</source>
        <translation>%@ 个已复制的录制只有一部分列在其画面列表中。它们也许能打开，但该列表最后一个画面之后的内容不会播放。</translation>
    </message>
    <message>
        <source>%@ herbouwd beeld</source>
        <translation>%@ 个重建的帧</translation>
    </message>
    <message>
        <source>%@ herbouwde beelden</source>
        <translation>%@ 个重建的帧</translation>
    </message>
    <message>
        <source>%@ beschadigde ProRes-opname is beeld voor beeld herbouwd en naast de kopie bewaard als "(rebuilt).mov": %@, waarvan %@ hersteld met delen van het beeld ernaast en %@ ontbrekend en getoond als het beeld ervoor.</source>
        <translation>%@ 个损坏的 ProRes 录制已逐帧重建，并以 "(rebuilt).mov" 保存在副本旁：%@，其中 %@ 个用相邻帧的部分修复，%@ 个缺失并显示为前一帧。</translation>
    </message>
    <message>
        <source>%@ beschadigde ProRes-opname is beeld voor beeld herbouwd en naast de kopie bewaard als "(rebuilt).mov": %@, waarvan %@ hersteld met delen van de beelden ernaast en %@ ontbrekend en getoond als het beeld ervoor.</source>
        <translation>%@ 个损坏的 ProRes 录制已逐帧重建，并以 "(rebuilt).mov" 保存在副本旁：%@，其中 %@ 个用相邻各帧的部分修复，%@ 个缺失并显示为前一帧。</translation>
    </message>
    <message>
        <source>%@ beschadigde ProRes-opnamen zijn beeld voor beeld herbouwd en naast hun kopieën bewaard als "(rebuilt).mov": %@, waarvan %@ hersteld met delen van het beeld ernaast en %@ ontbrekend en getoond als het beeld ervoor.</source>
        <translation>%@ 个损坏的 ProRes 录制已逐帧重建，并以 "(rebuilt).mov" 保存在各自副本旁：%@，其中 %@ 个用相邻帧的部分修复，%@ 个缺失并显示为前一帧。</translation>
    </message>
    <message>
        <source>%@ beschadigde ProRes-opnamen zijn beeld voor beeld herbouwd en naast hun kopieën bewaard als "(rebuilt).mov": %@, waarvan %@ hersteld met delen van de beelden ernaast en %@ ontbrekend en getoond als het beeld ervoor.</source>
        <translation>%@ 个损坏的 ProRes 录制已逐帧重建，并以 "(rebuilt).mov" 保存在各自副本旁：%@，其中 %@ 个用相邻各帧的部分修复，%@ 个缺失并显示为前一帧。</translation>
    </message>
    <message>
        <source>%@ herbouwde opname heeft het geluid behouden zoals het is opgenomen.</source>
        <translation>%@ 个重建的录制保留了录制时的声音。</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen hebben het geluid behouden zoals het is opgenomen.</source>
        <translation>%@ 个重建的录制保留了录制时的声音。</translation>
    </message>
    <message>
        <source>Het geluid is stil waar het in het verloren deel lag.</source>
        <translation>声音在丢失部分所在处为静音。</translation>
    </message>
    <message>
        <source>In %@ ervan is het geluid stil waar het in het verloren deel lag.</source>
        <translation>其中 %@ 个的声音在丢失部分所在处为静音。</translation>
    </message>
    <message>
        <source>%@ herbouwde opname bevat alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opname was dat niet zo, of ze had geen geluid.</source>
        <translation>%@ 个重建的录制只有画面。只有当录制自身的画面列表得以保留，或文件本身（如 MXF 文件）说明声音位置时，声音才会保留；此录制并非如此，或者它没有声音。</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen bevatten alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opnamen was dat niet zo, of ze hadden geen geluid.</source>
        <translation>%@ 个重建的录制只有画面。只有当录制自身的画面列表得以保留，或文件本身（如 MXF 文件）说明声音位置时，声音才会保留；这些录制并非如此，或者它们没有声音。</translation>
    </message>
    <message>
        <source>%@ herbouwde opname zegt niet met welke beeldsnelheid ze is opgenomen en staat op 25 beelden per seconde. Stel de juiste snelheid in je montagesoftware in als ze te snel of te langzaam afspeelt.</source>
        <translation>%@ 个重建的录制未说明其录制帧率，现按每秒 25 帧播放。如果播放过快或过慢，请在剪辑软件中设置正确的帧率。</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen zeggen niet met welke beeldsnelheid ze zijn opgenomen en staan op 25 beelden per seconde. Stel de juiste snelheid in je montagesoftware in als ze te snel of te langzaam afspelen.</source>
        <translation>%@ 个重建的录制未说明其录制帧率，现按每秒 25 帧播放。如果播放过快或过慢，请在剪辑软件中设置正确的帧率。</translation>
    </message>
    <message>
        <source>%@ beschadigde H.264-, H.265- of MPEG-2-opname is herbouwd en naast de kopie bewaard als "(rebuilt).mov": %@ beeld precies zoals opgenomen bewaard.</source>
        <translation>%@ 个损坏的 H.264、H.265 或 MPEG-2 录制已重建，并以 "(rebuilt).mov" 保存在副本旁：%@ 个画面完全按录制原样保留。</translation>
    </message>
    <message>
        <source>%@ beschadigde H.264-, H.265- of MPEG-2-opname is herbouwd en naast de kopie bewaard als "(rebuilt).mov": %@ beelden precies zoals opgenomen bewaard.</source>
        <translation>%@ 个损坏的 H.264、H.265 或 MPEG-2 录制已重建，并以 "(rebuilt).mov" 保存在副本旁：%@ 个画面完全按录制原样保留。</translation>
    </message>
    <message>
        <source>%@ beschadigde H.264-, H.265- of MPEG-2-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).mov": %@ beeld precies zoals opgenomen bewaard.</source>
        <translation>%@ 个损坏的 H.264、H.265 或 MPEG-2 录制已重建，并以 "(rebuilt).mov" 保存在各自副本旁：%@ 个画面完全按录制原样保留。</translation>
    </message>
    <message>
        <source>%@ beschadigde H.264-, H.265- of MPEG-2-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).mov": %@ beelden precies zoals opgenomen bewaard.</source>
        <translation>%@ 个损坏的 H.264、H.265 或 MPEG-2 录制已重建，并以 "(rebuilt).mov" 保存在各自副本旁：%@ 个画面完全按录制原样保留。</translation>
    </message>
    <message>
        <source>%@ beeld kon niet worden bewaard (beschadigd, ontbrekend of gebouwd op een beeld dat dat is): het beeld ervoor blijft zo lang staan.</source>
        <translation>%@ 个画面无法保留（损坏、缺失或基于这样的画面）：前一个画面会停留相应的时长。</translation>
    </message>
    <message>
        <source>%@ beelden konden niet worden bewaard (beschadigd, ontbrekend of gebouwd op een beeld dat dat is): het beeld ervoor blijft zo lang staan.</source>
        <translation>%@ 个画面无法保留（损坏、缺失或基于这样的画面）：前一个画面会停留相应的时长。</translation>
    </message>
    <message>
        <source>Ze heeft het geluid behouden zoals het is opgenomen.</source>
        <translation>它保留了录制时的声音。</translation>
    </message>
    <message>
        <source>%@ ervan heeft het geluid behouden zoals het is opgenomen.</source>
        <translation>其中 %@ 个保留了录制时的声音。</translation>
    </message>
    <message>
        <source>%@ ervan hebben het geluid behouden zoals het is opgenomen.</source>
        <translation>其中 %@ 个保留了录制时的声音。</translation>
    </message>
    <message>
        <source>In %@ is het geluid stil waar het in het verloren deel lag.</source>
        <translation>在 %@ 个中，声音在丢失部分所在处为静音。</translation>
    </message>
    <message>
        <source>%@ ervan bevat alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opname was dat niet zo, of ze had geen geluid.</source>
        <translation>其中 %@ 个只有画面。只有当录制自身的画面列表得以保留，或文件本身（如 MXF 文件）说明声音位置时，声音才会保留；此录制并非如此，或者它没有声音。</translation>
    </message>
    <message>
        <source>%@ ervan bevatten alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opnamen was dat niet zo, of ze hadden geen geluid.</source>
        <translation>其中 %@ 个只有画面。只有当录制自身的画面列表得以保留，或文件本身（如 MXF 文件）说明声音位置时，声音才会保留；这些录制并非如此，或者它们没有声音。</translation>
    </message>
    <message>
        <source>%@ opname is niet herbouwd: wat nodig is om de beelden te lezen, staat er niet meer in. Een camera bewaart dat in de lijst met beelden van de opname, of in het eerste beeld. Exporteer de opname samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw.</source>
        <translation>%@ 个录制未重建：读取其画面所需的信息已不在其中。相机将其保存在录制的画面列表或第一个画面中。请将该录制与同一相机、相同设置拍摄的完整录制一起导出，或通过磁盘旁菜单中的‘选择同一相机的完整录制…’选择包含此类录制的文件夹，然后重新导出。</translation>
    </message>
    <message>
        <source>%@ opnamen zijn niet herbouwd: wat nodig is om hun beelden te lezen, staat er niet meer in. Een camera bewaart dat in de lijst met beelden van de opname, of in het eerste beeld. Exporteer ze samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw.</source>
        <translation>%@ 个录制未重建：读取其画面所需的信息已不在其中。相机将其保存在录制的画面列表或第一个画面中。请将它们与同一相机、相同设置拍摄的完整录制一起导出，或通过磁盘旁菜单中的‘选择同一相机的完整录制…’选择包含此类录制的文件夹，然后重新导出。</translation>
    </message>
    <message>
        <source>%@ beschadigde RED-opname is herbouwd en naast de kopie bewaard als "(rebuilt).R3D": %@ beeld precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet.</source>
        <translation>%@ 个损坏的 RED 录制已重建，并以 "(rebuilt).R3D" 保存在副本旁：%@ 帧完全按录制原样保留，文件的收尾方式与相机相同。</translation>
    </message>
    <message>
        <source>%@ beschadigde RED-opname is herbouwd en naast de kopie bewaard als "(rebuilt).R3D": %@ beelden precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet.</source>
        <translation>%@ 个损坏的 RED 录制已重建，并以 "(rebuilt).R3D" 保存在副本旁：%@ 帧完全按录制原样保留，文件的收尾方式与相机相同。</translation>
    </message>
    <message>
        <source>%@ beschadigde RED-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).R3D": %@ beeld precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet.</source>
        <translation>%@ 个损坏的 RED 录制已重建，并以 "(rebuilt).R3D" 保存在各自副本旁：%@ 帧完全按录制原样保留，文件的收尾方式与相机相同。</translation>
    </message>
    <message>
        <source>%@ beschadigde RED-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).R3D": %@ beelden precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet.</source>
        <translation>%@ 个损坏的 RED 录制已重建，并以 "(rebuilt).R3D" 保存在各自副本旁：%@ 帧完全按录制原样保留，文件的收尾方式与相机相同。</translation>
    </message>
    <message>
        <source>%@ beeld kon niet worden bewaard (beschadigd of ontbrekend) en is weggelaten: de opname is daar zoveel korter.</source>
        <translation>%@ 帧无法保留（损坏或缺失），已省略：录制在该处相应变短。</translation>
    </message>
    <message>
        <source>%@ beelden konden niet worden bewaard (beschadigd of ontbrekend) en zijn weggelaten: de opname is daar zoveel korter.</source>
        <translation>%@ 帧无法保留（损坏或缺失），已省略：录制在该处相应变短。</translation>
    </message>
    <message>
        <source>Open een herbouwd bestand los in je montagesoftware.</source>
        <translation>请在剪辑软件中单独打开重建的文件。</translation>
    </message>
    <message>
        <source>%@ beschadigde Canon RAW-opname is herbouwd en naast de kopie bewaard als "(rebuilt).CRM": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ 个损坏的 Canon RAW 录制已重建，并以 "(rebuilt).CRM" 保存在副本旁：%@ 帧完全按录制原样保留，连同其声音、时间码和相机数据，以及说明文件内容的画面列表。</translation>
    </message>
    <message>
        <source>%@ beschadigde Canon RAW-opname is herbouwd en naast de kopie bewaard als "(rebuilt).CRM": %@ beelden precies zoals opgenomen bewaard, met hun geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ 个损坏的 Canon RAW 录制已重建，并以 "(rebuilt).CRM" 保存在副本旁：%@ 帧完全按录制原样保留，连同其声音、时间码和相机数据，以及说明文件内容的画面列表。</translation>
    </message>
    <message>
        <source>%@ beschadigde Canon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).CRM": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ 个损坏的 Canon RAW 录制已重建，并以 "(rebuilt).CRM" 保存在各自副本旁：%@ 帧完全按录制原样保留，连同其声音、时间码和相机数据，以及说明文件内容的画面列表。</translation>
    </message>
    <message>
        <source>%@ beschadigde Canon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).CRM": %@ beelden precies zoals opgenomen bewaard, met hun geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ 个损坏的 Canon RAW 录制已重建，并以 "(rebuilt).CRM" 保存在各自副本旁：%@ 帧完全按录制原样保留，连同其声音、时间码和相机数据，以及说明文件内容的画面列表。</translation>
    </message>
    <message>
        <source>%@ beeld kon niet worden bewaard: een beeld naast beelden die wel bewaard konden worden, wordt getoond als het beeld ervoor, en een deel van de opname dat helemaal weg is, is weggelaten.</source>
        <translation>%@ 帧无法保留：与可保留帧相邻的帧显示为前一帧，完全丢失的录制部分已省略。</translation>
    </message>
    <message>
        <source>%@ beelden konden niet worden bewaard: een beeld naast beelden die wel bewaard konden worden, wordt getoond als het beeld ervoor, en een deel van de opname dat helemaal weg is, is weggelaten.</source>
        <translation>%@ 帧无法保留：与可保留帧相邻的帧显示为前一帧，完全丢失的录制部分已省略。</translation>
    </message>
    <message>
        <source>%@ beschadigde Nikon RAW-opname is herbouwd en naast de kopie bewaard als "(rebuilt).NEV": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ 个损坏的 Nikon RAW 录制已重建，并以 "(rebuilt).NEV" 保存在副本旁：%@ 帧完全按录制原样保留，连同其声音，以及说明文件内容的画面列表。</translation>
    </message>
    <message>
        <source>%@ beschadigde Nikon RAW-opname is herbouwd en naast de kopie bewaard als "(rebuilt).NEV": %@ beelden precies zoals opgenomen bewaard, met hun geluid, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ 个损坏的 Nikon RAW 录制已重建，并以 "(rebuilt).NEV" 保存在副本旁：%@ 帧完全按录制原样保留，连同其声音，以及说明文件内容的画面列表。</translation>
    </message>
    <message>
        <source>%@ beschadigde Nikon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).NEV": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ 个损坏的 Nikon RAW 录制已重建，并以 "(rebuilt).NEV" 保存在各自副本旁：%@ 帧完全按录制原样保留，连同其声音，以及说明文件内容的画面列表。</translation>
    </message>
    <message>
        <source>%@ beschadigde Nikon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).NEV": %@ beelden precies zoals opgenomen bewaard, met hun geluid, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ 个损坏的 Nikon RAW 录制已重建，并以 "(rebuilt).NEV" 保存在各自副本旁：%@ 帧完全按录制原样保留，连同其声音，以及说明文件内容的画面列表。</translation>
    </message>
    <message>
        <source>%@ beeld kon niet worden bewaard: waar het geluid ernaast nog over is, wordt het getoond als het beeld ernaast, en waar ook het geluid weg is, is het weggelaten.</source>
        <translation>%@ 帧无法保留：旁边的声音仍在之处，显示为相邻的帧；声音也已丢失之处，已省略。</translation>
    </message>
    <message>
        <source>%@ beelden konden niet worden bewaard: waar het geluid ernaast nog over is, wordt het getoond als het beeld ernaast, en waar ook het geluid weg is, is het weggelaten.</source>
        <translation>%@ 帧无法保留：旁边的声音仍在之处，显示为相邻的帧；声音也已丢失之处，已省略。</translation>
    </message>
    <message>
        <source>%@ RAW-opname is niet herbouwd: het eerste deel, dat zegt hoe de camera was ingesteld, is weg. Exporteer de opname samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw.</source>
        <translation>%@ 个 RAW 录制未重建：说明相机设置的第一部分已丢失。请将该录制与同一相机、相同设置拍摄的完整录制一起导出，或通过磁盘旁菜单中的‘选择同一相机的完整录制…’选择包含此类录制的文件夹，然后重新导出。</translation>
    </message>
    <message>
        <source>%@ RAW-opnamen zijn niet herbouwd: hun eerste deel, dat zegt hoe de camera was ingesteld, is weg. Exporteer ze samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw.</source>
        <translation>%@ 个 RAW 录制未重建：说明相机设置的第一部分已丢失。请将它们与同一相机、相同设置拍摄的完整录制一起导出，或通过磁盘旁菜单中的‘选择同一相机的完整录制…’选择包含此类录制的文件夹，然后重新导出。</translation>
    </message>
    <message>
        <source>%@ RAW-opname bevat een soort gegevens die Reelkeep nog niet opnieuw kan schrijven (zoals geluid dat in de camera is opgenomen, in de nieuwere indeling van RED) en is niet herbouwd. De kopie is exact.</source>
        <translation>%@ 个 RAW 录制包含 Reelkeep 尚无法重新写入的数据（例如 RED 较新格式中机内录制的声音），因此未重建。副本完全一致。</translation>
    </message>
    <message>
        <source>%@ RAW-opnamen bevatten een soort gegevens die Reelkeep nog niet opnieuw kan schrijven (zoals geluid dat in de camera is opgenomen, in de nieuwere indeling van RED) en zijn niet herbouwd. De kopieën zijn exact.</source>
        <translation>%@ 个 RAW 录制包含 Reelkeep 尚无法重新写入的数据（例如 RED 较新格式中机内录制的声音），因此未重建。副本完全一致。</translation>
    </message>
    <message>
        <source>%@ herbouwde opname is op deze computer afgespeeld van het eerste tot het laatste beeld: elk beeld is te zien.</source>
        <translation>%@ 个重建的录制已在这台电脑上从第一个画面播放到最后一个画面：每个画面都可见。</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen zijn op deze computer afgespeeld van het eerste tot het laatste beeld: elk beeld is te zien.</source>
        <translation>%@ 个重建的录制已在这台电脑上从第一个画面播放到最后一个画面：每个画面都可见。</translation>
    </message>
    <message>
        <source>%@ herbouwde camera-RAW-opname is niet ter controle afgespeeld: Reelkeep kan geen opnamen van RED, Canon RAW of Nikon RAW afspelen. Open het herbouwde bestand in de software van de cameramaker of in DaVinci Resolve om te zien dat het afspeelt.</source>
        <translation>%@ 个重建的相机 RAW 录制未播放检查：Reelkeep 无法播放 RED、Canon RAW 或 Nikon RAW 录制。请在相机制造商的软件或 DaVinci Resolve 中打开重建的文件，确认它能播放。</translation>
    </message>
    <message>
        <source>%@ herbouwde camera-RAW-opnamen zijn niet ter controle afgespeeld: Reelkeep kan geen opnamen van RED, Canon RAW of Nikon RAW afspelen. Open elk herbouwd bestand in de software van de cameramaker of in DaVinci Resolve om te zien dat het afspeelt.</source>
        <translation>%@ 个重建的相机 RAW 录制未播放检查：Reelkeep 无法播放 RED、Canon RAW 或 Nikon RAW 录制。请在相机制造商的软件或 DaVinci Resolve 中打开每个重建的文件，确认它能播放。</translation>
    </message>
    <message>
        <source>%@ herbouwde opname kon op deze computer niet worden gecontroleerd: de speler van het systeem speelde de opname niet tot het eind af, en niets hier laat zien of dat aan deze computer ligt, die niet elke soort opname afspeelt, of aan het bestand. Bekijk de opname in je montagesoftware.</source>
        <translation>%@ 个重建的录制无法在这台电脑上检查：系统的播放器没有将其播放到结尾，这里也无法看出原因是在于这台电脑（它并不能播放所有类型的录制）还是在于文件。请在剪辑软件中查看该录制。</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen konden op deze computer niet worden gecontroleerd: de speler van het systeem speelde ze niet tot het eind af, en niets hier laat zien of dat aan deze computer ligt, die niet elke soort opname afspeelt, of aan de bestanden. Bekijk ze in je montagesoftware.</source>
        <translation>%@ 个重建的录制无法在这台电脑上检查：系统的播放器没有将它们播放到结尾，这里也无法看出原因是在于这台电脑（它并不能播放所有类型的录制）还是在于文件。请在剪辑软件中查看它们。</translation>
    </message>
    <message>
        <source>%@ herbouwde opname speelt op deze computer niet tot het eind: %@. Wat ervoor komt, speelt wel. De exacte kopie staat ernaast.</source>
        <translation>%@ 个重建的录制在这台电脑上无法播放到结尾：%@。之前的部分可以播放。完全一致的副本就在旁边。</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen spelen op deze computer niet tot het eind: %@. Wat ervoor komt, speelt wel. Van elke opname staat de exacte kopie ernaast.</source>
        <translation>%@ 个重建的录制在这台电脑上无法播放到结尾：%@。之前的部分可以播放。每个录制完全一致的副本都在旁边。</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen spelen op deze computer niet tot het eind: %@; en nog %@ andere. Wat ervoor komt, speelt wel. Van elke opname staat de exacte kopie ernaast.</source>
        <translation>%@ 个重建的录制在这台电脑上无法播放到结尾：%@；另有 %@ 个。之前的部分可以播放。每个录制完全一致的副本都在旁边。</translation>
    </message>
    <message>
        <source>%@ opname stond bij het exporteren als herbouwd in de lijst, maar bij het lezen van de kopie is geen heel beeld gevonden, dus is er niets uit herbouwd. De kopie is exact.</source>
        <translation>%@ 个录制在导出时列为已重建，但读取副本时未找到完整的画面，因此没有从中重建任何内容。副本完全一致。</translation>
    </message>
    <message>
        <source>%@ opnamen stonden bij het exporteren als herbouwd in de lijst, maar bij het lezen van de kopieën is geen heel beeld gevonden, dus is er niets uit herbouwd. De kopieën zijn exact.</source>
        <translation>%@ 个录制在导出时列为已重建，但读取副本时未找到完整的画面，因此没有从中重建任何内容。副本完全一致。</translation>
    </message>
    <message>
        <source>%@: de kopie is gemaakt, maar het herbouwen is mislukt: %@</source>
        <translation>%@：副本已制作，但重建失败：%@</translation>
    </message>
    <message>
        <source>%@ stopt na ongeveer %@ van de %@ beelden</source>
        <translation>%@ 大约在第 %@ 帧（共 %@ 帧）处停止</translation>
    </message>
</context>
<context>
    <name>app::OriginalFileExport::ExportError</name>
    <message>
        <source>Het exporteren is gestopt.</source>
        <translation>导出已停止。</translation>
    </message>
</context>
<context>
    <name>app::SimplePreviewStatus</name>
    <message>
        <source>In wachtrij</source>
        <translation>排队中</translation>
    </message>
    <message>
        <source>Catalogus voorbereiden</source>
        <translation>正在准备目录</translation>
    </message>
    <message>
        <source>Schijf controleren</source>
        <translation>正在检查磁盘</translation>
    </message>
    <message>
        <source>Voorbeeldframes lezen</source>
        <translation>正在读取预览帧</translation>
    </message>
    <message>
        <source>Decoderen</source>
        <translation>正在解码</translation>
    </message>
    <message>
        <source>Voorbeeld beschikbaar</source>
        <translation>预览可用</translation>
    </message>
    <message>
        <source>Gedeeltelijk beschikbaar</source>
        <translation>部分可用</translation>
    </message>
    <message>
        <source>Voorbeeld mislukt</source>
        <translation>预览失败</translation>
    </message>
    <message>
        <source>Voorbeeld geannuleerd</source>
        <translation>预览已取消</translation>
    </message>
    <message>
        <source>Voorbeeld stoppen…</source>
        <translation>正在停止预览…</translation>
    </message>
    <message>
        <source>Schijfcontrole mislukt</source>
        <translation>磁盘检查失败</translation>
    </message>
</context>
<context>
    <name>app::SoftwareUpdate</name>
    <message>
        <source>Reelkeep is bezig. Updates wachten tot de scan, voorbereiding of export klaar is.</source>
        <translation>Reelkeep 正忙。更新将等到扫描、准备或导出完成后进行。</translation>
    </message>
</context>
<context>
    <name>app::NetworkUpdaterController</name>
    <message>
        <source>Zoeken naar updates mislukte: de handtekening van het updatebericht klopt niet.</source>
        <translation>检查更新失败：更新通知的签名无效。</translation>
    </message>
    <message>
        <source>Zoeken naar updates mislukte: het updatebericht is onleesbaar.</source>
        <translation>检查更新失败：无法读取更新通知。</translation>
    </message>
</context>
<context>
    <name>app::UpdateDialogs</name>
    <message>
        <source>Software-update</source>
        <translation>软件更新</translation>
    </message>
    <message>
        <source>Reelkeep %@ is beschikbaar. Wil je het installatiebestand downloaden?</source>
        <translation>Reelkeep %@ 已可用。要下载安装文件吗？</translation>
    </message>
    <message>
        <source>Downloaden</source>
        <translation>下载</translation>
    </message>
    <message>
        <source>Niet nu</source>
        <translation>以后再说</translation>
    </message>
    <message>
        <source>Je gebruikt de nieuwste versie van Reelkeep (%@).</source>
        <translation>你正在使用最新版本的 Reelkeep（%@）。</translation>
    </message>
    <message>
        <source>De download begint zodra de scan, voorbereiding of export klaar is.</source>
        <translation>扫描、准备或导出完成后将立即开始下载。</translation>
    </message>
    <message>
        <source>%@ staat in %@. Installeer het met het pakketinstallatieprogramma van je systeem.</source>
        <translation>%@ 位于 %@。请使用系统的软件包安装程序安装它。</translation>
    </message>
    <message>
        <source>Toon in map</source>
        <translation>在文件夹中显示</translation>
    </message>
</context>
<context>
    <name>app::DiskControl</name>
    <message>
        <source>Het systeem heeft uitwerpen niet bevestigd. Laat de schijf aangesloten en probeer opnieuw.</source>
        <translation>系统未确认弹出。请保持磁盘连接并重试。</translation>
    </message>
</context>
<context>
    <name>app::Following</name>
    <message>
        <source>Opname %@: %@</source>
        <translation>录像 %@：%@</translation>
    </message>
</context>
<context>
    <name>app::GroupExtractionFailure</name>
    <message>
        <source>Geannuleerd</source>
        <translation>已取消</translation>
    </message>
    <message>
        <source>Stoppen is niet bevestigd. De achtergrondopdracht kan nog actief zijn.</source>
        <translation>停止未得到确认。后台任务可能仍在运行。</translation>
    </message>
</context>
<context>
    <name>app::SourceBlocksChanged</name>
    <message>
        <source>Een benodigd blok voor deze video is veranderd sinds de scan. Deze video is niet uitgelezen. Je kunt andere video's proberen; de scan blijft bewaard.</source>
        <translation>此视频所需的一个数据块自扫描以来已更改。此视频未被读取。你可以尝试其他视频；扫描会保留。</translation>
    </message>
</context>
<context>
    <name>app::PreviewVideoPlayer</name>
    <message>
        <source>Afspelen</source>
        <translation>播放</translation>
    </message>
    <message>
        <source>Pauzeren</source>
        <translation>暂停</translation>
    </message>
</context>
<context>
    <name>app::FragmentMovieSheet</name>
    <message>
        <source>Sluiten</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Preview met watermerk · %@ · de preview speelt zonder geluid</source>
        <translation>带水印的预览 · %@ · 预览播放时没有声音</translation>
    </message>
    <message>
        <source>Deze preview kan hier niet worden afgespeeld.</source>
        <translation>此预览无法在此播放。</translation>
    </message>
    <message>
        <source>De timing van de preview bevestigt de oorspronkelijke opnamesnelheid en volgorde niet.</source>
        <translation>预览的时序并不能证实原始的录制速度和顺序。</translation>
    </message>
    <message>
        <source>%@. Een ProRes-export past dezelfde reparatie toe; BRAW bewaart de teruggehaalde RAW-beeldgegevens.</source>
        <translation>%@。ProRes 导出会应用相同的修复；BRAW 保留恢复出的 RAW 图像数据。</translation>
    </message>
</context>
<context>
    <name>app::SceneAnalysisIO</name>
    <message>
        <source>Mogelijk deel · speelt af op 50 fps · geen geluid</source>
        <translation>可能的片段 · 以 50 fps 播放 · 无声音</translation>
    </message>
</context>
<context>
    <name>app::preparation_rules</name>
    <message>
        <source>Opname %@: %@ beelden konden niet worden gelezen.</source>
        <translation>录像 %@：%@ 帧无法读取。</translation>
    </message>
    <message>
        <source>Opname %@: %@ beeld kon niet worden gelezen.</source>
        <translation>录像 %@：%@ 帧无法读取。</translation>
    </message>
</context>
<context>
    <name>app::preparation_texts</name>
    <message>
        <source>Een overzicht van je beelden maken: opname %@, %@ van %@…</source>
        <translation>正在制作画面概览：录像 %@，第 %@ 个，共 %@ 个…</translation>
    </message>
    <message>
        <source>Beelden %@–%@ van %@ uit opname %@ lezen…</source>
        <translation>正在读取第 %@–%@ 帧（共 %@ 帧），来自录像 %@…</translation>
    </message>
    <message>
        <source>Opname %@ wordt voorbereid: beeld %@ van %@…</source>
        <translation>正在准备录像 %@：第 %@ 帧，共 %@ 帧…</translation>
    </message>
    <message>
        <source>Opname %@ wordt voorbereid…</source>
        <translation>正在准备录像 %@…</translation>
    </message>
    <message>
        <source>De beelden van opname %@ worden gecontroleerd op schade en scènewissels…</source>
        <translation>正在检查录像 %@ 的画面是否有损坏和场景切换…</translation>
    </message>
    <message>
        <source>Preview %@ van %@ voor opname %@ maken…</source>
        <translation>正在制作预览 %@ / %@（录像 %@）…</translation>
    </message>
    <message>
        <source>Deze opname heeft ongeveer %@ GB vrije ruimte nodig om voor te bereiden. Maak ruimte vrij op de werkschijven en ga verder; je scan en bewaarde beelden blijven bewaard.</source>
        <translation>准备此录制内容需要约 %@ GB 可用空间。请在工作磁盘上释放空间后继续；你的扫描和已保存的画面会被保留。</translation>
    </message>
</context>
<context>
    <name>app::FrameSampleStrip</name>
    <message>
        <source>%@ beelden uit deze opname, verspreid over haar lengte. Het exporteren bouwt de hele opname op.</source>
        <translation>来自此录制的 %@ 个画面，分布于其全长。导出会重建整个录制。</translation>
    </message>
    <message>
        <source>%@ beelden uit dit bestand, verspreid over zijn lengte. Terugbrengen kopieert het hele bestand.</source>
        <translation>来自此文件的 %@ 个画面，分布于其全长。恢复会复制整个文件。</translation>
    </message>
</context>
<context>
    <name>app::FrameSamples::LoadFailure</name>
    <message>
        <source>Geannuleerd</source>
        <translation>已取消</translation>
    </message>
</context>
<context>
    <name>app::FrameSamples::NothingToShow</name>
    <message>
        <source>Van deze opname kan Reelkeep vooraf geen beelden tonen.</source>
        <translation>Reelkeep 无法预先显示此录制的画面。</translation>
    </message>
</context>
<context>
    <name>app::reference_guidance</name>
    <message>
        <source>Op je schijf zoeken naar hele clips in de ontbrekende formaten…</source>
        <translation>正在你的磁盘上查找缺少格式的完整片段…</translation>
    </message>
    <message>
        <source>Op je schijf zoeken naar hele clips om het geluid van deze opnamen van te leren…</source>
        <translation>正在你的磁盘上查找完整片段，以学习这些录制的声音…</translation>
    </message>
    <message>
        <source>Een lange clip (%@) van je schijf kopiëren om er het formaat van te leren. Dit kan een paar minuten duren…</source>
        <translation>正在从你的磁盘复制一个长片段（%@）以学习其格式。这可能需要几分钟…</translation>
    </message>
    <message>
        <source>Voor %@ × %@ is een passend referentieprofiel nodig. Kies een referentiemap om verder te gaan.</source>
        <translation>%@ × %@ 需要一个匹配的参考配置文件。请选择一个参考文件夹以继续。</translation>
    </message>
    <message>
        <source>Je schijf heeft geen hele clip die is opgenomen in %@ × %@, en die heeft deze opname nodig om te worden gelezen. Heb je een clip van dezelfde camera in dat formaat, kies dan de map ervan om verder te gaan.</source>
        <translation>你的磁盘上没有以 %@ × %@ 录制的完整片段，而读取这段录制需要它。如果你有同一台摄像机在该格式下拍摄的片段，请选择它所在的文件夹以继续。</translation>
    </message>
    <message>
        <source>Je schijf heeft hele clips, maar alleen lange, en deze computer heeft te weinig vrije ruimte om er een te kopiëren en er het formaat van te leren: op de systeemschijf is even %@ nodig en er is %@ vrij. Maak daar ruimte vrij en ga verder. Of kies, als je een korte clip van dezelfde camera in %@ × %@ hebt, de map ervan om verder te gaan.</source>
        <translation>你的磁盘上有完整片段，但都是长片段，而这台电脑的可用空间太少，无法复制一个并学习其格式：系统磁盘暂时需要 %@，而可用空间为 %@。请在那里腾出空间后继续。或者，如果你有同一台摄像机在 %@ × %@ 下拍摄的短片段，请选择它所在的文件夹以继续。</translation>
    </message>
    <message>
        <source>Een paar seconden die je nu met dezelfde camera opneemt, in de resolutie van de verloren opname, zijn genoeg.</source>
        <translation>现在用同一台摄像机、以丢失录制的分辨率拍摄几秒钟就足够了。</translation>
    </message>
</context>
<context>
    <name>app::RecordingOverview</name>
    <message>
        <source>De voorbeeldbeelden van deze opname konden niet worden geopend.</source>
        <translation>无法打开此录制的示例画面。</translation>
    </message>
    <message>
        <source>Elk voorbeeldbeeld van deze opname ligt in een deel van de schijf dat na het zoeken is veranderd.</source>
        <translation>此录制的每个示例画面都位于搜索后已更改的磁盘区域中。</translation>
    </message>
</context>
<context>
    <name>app::SampleStrip</name>
    <message>
        <source>Nog geen voorbeeldbeelden</source>
        <translation>尚无示例画面</translation>
    </message>
    <message>
        <source>%@ voorbeeldbeeld van opname %@</source>
        <translation>%@ 个示例画面（录制 %@）</translation>
    </message>
    <message>
        <source>%@ voorbeeldbeelden van opname %@</source>
        <translation>%@ 个示例画面（录制 %@）</translation>
    </message>
</context>
<context>
    <name>app::AboutView</name>
    <message>
        <source>Camerabeelden terugvinden, bekijken en veilig herstellen. De bron blijft alleen-lezen; uitvoer wordt als nieuw bestand op een andere schijf opgeslagen.</source>
        <translation>查找、查看并安全恢复摄像机素材。源保持只读；输出作为新文件保存到另一块磁盘。</translation>
    </message>
    <message>
        <source>Versie %@ · build %@</source>
        <translation>版本 %@ · 构建 %@</translation>
    </message>
    <message>
        <source>Technische versiegegevens</source>
        <translation>技术版本信息</translation>
    </message>
    <message>
        <source>Niet geladen</source>
        <translation>未加载</translation>
    </message>
    <message>
        <source>Versie</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>Build</source>
        <translation>构建</translation>
    </message>
    <message>
        <source>Engine SHA-256</source>
        <translation>引擎 SHA-256</translation>
    </message>
    <message>
        <source>SDK-helper SHA-256</source>
        <translation>SDK 助手 SHA-256</translation>
    </message>
    <message>
        <source>Engine-herkomst</source>
        <translation>引擎来源</translation>
    </message>
    <message>
        <source>Open-sourcelicenties</source>
        <translation>开源许可</translation>
    </message>
</context>
<context>
    <name>app::HelpView</name>
    <message>
        <source>Reelkeep Help</source>
        <translation>Reelkeep 帮助</translation>
    </message>
    <message>
        <source>Je schijf blijft zoals hij is</source>
        <translation>你的磁盘保持原样</translation>
    </message>
    <message>
        <source>Wat je herstelt wordt als nieuw bestand naar een andere schijf geschreven. Bestaande bestanden worden nooit overschreven.</source>
        <translation>恢复的内容会作为新文件写入另一块磁盘。现有文件绝不会被覆盖。</translation>
    </message>
    <message>
        <source>Gebruik de schijf niet meer tot je klaar bent: alles wat erop wordt geschreven kan beeld overschrijven dat er nu nog staat.</source>
        <translation>完成之前请不要再使用该磁盘：写入的任何内容都可能覆盖现在仍在其中的画面。</translation>
    </message>
    <message>
        <source>De eerste keer</source>
        <translation>首次使用</translation>
    </message>
    <message>
        <source>Zo werkt het</source>
        <translation>工作方式</translation>
    </message>
    <message>
        <source>Kies de schijf waarop je beelden stonden en laat Reelkeep zoeken. Het leest de hele schijf één keer; bij een grote schijf duurt dat uren. Je kunt stoppen en later verdergaan.</source>
        <translation>选择素材原先所在的磁盘，让 Reelkeep 搜索。它会完整读取磁盘一次；大磁盘需要数小时。你可以暂停，稍后继续。</translation>
    </message>
    <message>
        <source>Je ziet één lijst met wat terug kan: bestanden die nog heel zijn, en opnamen die beeld voor beeld worden herbouwd. Waar dat kan, bekijk je ze eerst.</source>
        <translation>你会看到一份可恢复内容的列表：仍然完整的文件，以及逐帧重建的录像。能预览的，你可以先查看。</translation>
    </message>
    <message>
        <source>Kies wat je wilt en haal het terug, naar een andere schijf met genoeg vrije ruimte. Nooit naar de schijf waarvan je herstelt.</source>
        <translation>选择你需要的内容并将其恢复到另一块有足够可用空间的磁盘。切勿恢复到源磁盘。</translation>
    </message>
    <message>
        <source>Speel daarna af wat belangrijk is, van begin tot eind.</source>
        <translation>然后从头到尾播放重要的内容。</translation>
    </message>
    <message>
        <source>Wat een resultaat betekent</source>
        <translation>结果的含义</translation>
    </message>
    <message>
        <source>Gevonden: de scan herkent beeld op de schijf. Het is daarmee nog niet hersteld.</source>
        <translation>已找到：扫描识别出磁盘上的画面。这并不表示它已被恢复。</translation>
    </message>
    <message>
        <source>Preview: beelden ervan zijn gedecodeerd en je kunt ze bekijken. Andere beelden kunnen nog ontbreken of beschadigd zijn.</source>
        <translation>预览：部分画面已解码，你可以查看。其他画面可能仍然缺失或损坏。</translation>
    </message>
    <message>
        <source>Teruggehaald: er is een nieuw bestand geschreven en gecontroleerd. Dat bewijst niet dat elk beeld afspeelt; speel belangrijke opnamen daarom helemaal af.</source>
        <translation>已取回：已写入并检查了一个新文件。这并不能证明每一帧都能播放，因此请完整播放重要的录像。</translation>
    </message>
    <message>
        <source>Formaten en grenzen</source>
        <translation>格式与限制</translation>
    </message>
    <message>
        <source>Bestanden die nog heel zijn, komen terug zoals ze waren: in hun eigen formaat, met geluid en mappen, zonder omzetten.</source>
        <translation>仍然完整的文件会按原样恢复：保持原有格式，包括声音和文件夹，不做转换。</translation>
    </message>
    <message>
        <source>Beschadigde opnamen worden beeld voor beeld herbouwd: Blackmagic RAW, ProRes, H.264, H.265, MPEG-2, RED, Canon RAW en Nikon RAW. Een herbouwde opname komt naast een exacte kopie van wat er op de schijf stond. Blackmagic RAW komt terug in stukken, zonder de stukken die te zwaar beschadigd zijn.</source>
        <translation>损坏的录像会逐帧重建：Blackmagic RAW、ProRes、H.264、H.265、MPEG-2、RED、Canon RAW 和 Nikon RAW。重建的录像旁会附上磁盘上原有内容的精确副本。Blackmagic RAW 会分段恢复，损坏过重的片段不包括在内。</translation>
    </message>
    <message>
        <source>Geluid komt mee waar het nog op de schijf staat. Beeld dat ontbreekt, wordt opgevuld met het beeld ervoor of weggelaten; het resultaat zegt wat er is gebeurd.</source>
        <translation>磁盘上仍存在的声音会一并恢复。缺失的画面会用前一帧填补或省略；结果会说明发生了什么。</translation>
    </message>
    <message>
        <source>Mist een opname het deel dat zegt hoe de camera was ingesteld, dan is een hele opname van dezelfde camera met dezelfde instellingen nodig. Staat die niet op de schijf, kies dan een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf.</source>
        <translation>如果录像缺少记录摄像机设置的部分，就需要一段同一台摄像机、相同设置拍摄的完整录像。如果磁盘上没有，请通过磁盘旁菜单中的“选择同一台摄像机的完整录像…”选择包含此类录像的文件夹。</translation>
    </message>
    <message>
        <source>Alleen voor Blackmagic RAW is de gratis software Blackmagic RAW van Blackmagic Design nodig, versie %@. Reelkeep zegt het als een schijf zulke opnamen heeft en de software ontbreekt.</source>
        <translation>只有 Blackmagic RAW 需要 Blackmagic Design 的免费软件 Blackmagic RAW，版本 %@。如果磁盘上有此类录像而缺少该软件，Reelkeep 会提示你。</translation>
    </message>
    <message>
        <source>Beeld dat is overschreven is weg. Geen enkel programma haalt dat terug. Daarom zie je eerst wat er is gevonden.</source>
        <translation>已被覆盖的画面无法找回，任何程序都无法恢复。因此你会先看到找到了什么。</translation>
    </message>
    <message>
        <source>Nieuwe versies installeer je vanuit het programma. Tijdens een scan, voorbereiding of export wordt niets gezocht of geïnstalleerd.</source>
        <translation>新版本可在程序内安装。扫描、准备或导出期间不会搜索或安装任何内容。</translation>
    </message>
    <message>
        <source>Verwijderen en bijwerken</source>
        <translation>移除与更新</translation>
    </message>
    <message>
        <source>Installeer Reelkeep als beheerder in %@ en open het daar. Staat het ergens anders, dan biedt het aan zichzelf daarheen te kopiëren.</source>
        <translation>以管理员身份将 Reelkeep 安装到 %@，并从那里打开。如果它在其他位置，它会提议将自身复制过去。</translation>
    </message>
    <message>
        <source>Linux kent geen toestemming per programma om schijven te lezen: de systeemhelper leest ze als root. Heeft een beheerder zijn dienst in systemd van schijven afgeschermd, dan wijst Reelkeep je de weg.</source>
        <translation>Linux 没有按程序授予的磁盘读取权限：系统助手以 root 身份读取磁盘。如果管理员在 systemd 中将其服务与磁盘隔离，Reelkeep 会为你指明方法。</translation>
    </message>
    <message>
        <source>Onder Instellingen verwijder je Reelkeep van deze computer, met de systeemhelper en de opgeslagen scans. Je geëxporteerde bestanden en je werkmap blijven staan.</source>
        <translation>在“设置”中，你可以从此电脑移除 Reelkeep，连同系统助手和保存的扫描。你导出的文件和工作文件夹会保留。</translation>
    </message>
    <message>
        <source>Reelkeep leest de schijf waarvan je herstelt en verandert er niets aan. Een schijf die het beschermt wordt alleen-lezen geopend, zodat ook Linux er niets op schrijft.</source>
        <translation>Reelkeep 会读取你要恢复的磁盘，但不会对其做任何更改。受它保护的磁盘以只读方式打开，因此 Linux 也不会向其写入任何内容。</translation>
    </message>
    <message>
        <source>Reelkeep registreert een systeemhelper bij systemd, die je schijf alleen-lezen opent. pkexec vraagt daarvoor om het wachtwoord van een beheerder. Ontbreekt pkexec, dan toont Reelkeep het commando dat een beheerder als root in een terminal uitvoert.</source>
        <translation>Reelkeep 会向 systemd 注册一个以只读方式打开磁盘的系统助手。为此，pkexec 会要求输入管理员密码。如果没有 pkexec，Reelkeep 会显示管理员需要在终端中以 root 身份运行的命令。</translation>
    </message>
    <message>
        <source>Sluit je schijf pas aan als Reelkeep zegt dat het kan. Dan opent het hem alleen-lezen, zodat Linux er niets op schrijft.</source>
        <translation>请等 Reelkeep 提示可以时再连接磁盘。届时它会以只读方式打开磁盘，Linux 不会向其写入任何内容。</translation>
    </message>
    <message>
        <source>Ben je klaar, kies dan ‘Schijf veilig uitwerpen’. Reelkeep werpt de schijf uit met udisks2 (udisksctl, uit het pakket udisks2), namens jou en zonder wachtwoord; daarna kun je hem loskoppelen.</source>
        <translation>完成后，请选择“安全弹出磁盘”。Reelkeep 会以你的身份、无需密码，用 udisks2（udisks2 软件包中的 udisksctl）弹出磁盘；之后即可拔下它。</translation>
    </message>
</context>
<context>
    <name>app::SettingsView</name>
    <message>
        <source>Werkmap</source>
        <translation>工作文件夹</translation>
    </message>
    <message>
        <source>Kies werkmap…</source>
        <translation>选择工作文件夹…</translation>
    </message>
    <message>
        <source>Reelkeep bewaart zijn werkbestanden en herstelresultaten onder deze map. Aan de schijf waarvan je herstelt verandert niets.</source>
        <translation>Reelkeep 将工作文件和恢复结果保存在此文件夹中。你要恢复的磁盘不会有任何改动。</translation>
    </message>
    <message>
        <source>Systeemhelper</source>
        <translation>系统助手</translation>
    </message>
    <message>
        <source>Registreer systeemhelper</source>
        <translation>注册系统助手</translation>
    </message>
    <message>
        <source>Deze build staat geen helperregistratie toe.</source>
        <translation>此版本不允许注册助手。</translation>
    </message>
    <message>
        <source>Toon in bestandsbeheer</source>
        <translation>在文件管理器中显示</translation>
    </message>
    <message>
        <source>Zet systeemhelper aan</source>
        <translation>启用系统助手</translation>
    </message>
    <message>
        <source>Open werkmap</source>
        <translation>打开工作文件夹</translation>
    </message>
</context>
<context>
    <name>app::braw_export_texts</name>
    <message>
        <source>Bereid deze beelden opnieuw voor voordat je BRAW exporteert. De bewaarde keuze moet exact tegen de bronbeelden worden gecontroleerd.</source>
        <translation>导出 BRAW 之前，请重新准备这些画面。保存的选择必须与源帧逐一精确核对。</translation>
    </message>
    <message>
        <source>Er is niet genoeg vrije ruimte voor de BRAW-export. Maak ruimte vrij of kies een andere bestemming en probeer het opnieuw.</source>
        <translation>可用空间不足，无法导出 BRAW。请释放空间或选择其他目标位置，然后重试。</translation>
    </message>
    <message>
        <source>Sommige teruggehaalde RAW-beelden kunnen niet worden gelezen. Deze BRAW-export is niet opgeslagen. Probeer de gerepareerde ProRes-export.</source>
        <translation>部分恢复的 RAW 帧无法读取。此 BRAW 导出未保存。请尝试修复后的 ProRes 导出。</translation>
    </message>
    <message>
        <source>BRAW-deel %@ van %@ lezen: beeld %@ van %@…</source>
        <translation>正在读取 BRAW 第 %@ 部分（共 %@ 部分）：第 %@ 帧，共 %@ 帧…</translation>
    </message>
    <message>
        <source>BRAW-deel %@ van %@ controleren: beeld %@ van %@…</source>
        <translation>正在检查 BRAW 第 %@ 部分（共 %@ 部分）：第 %@ 帧，共 %@ 帧…</translation>
    </message>
</context>
<context>
    <name>app::SimplePreviewGallery</name>
    <message>
        <source>Beeld %@</source>
        <translation>画面 %@</translation>
    </message>
    <message>
        <source>Steekproef %@ van %@</source>
        <translation>样本 %@/%@</translation>
    </message>
    <message>
        <source>Video %@</source>
        <translation>视频 %@</translation>
    </message>
    <message>
        <source>Sluiten</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Voorbeeld laden…</source>
        <translation>正在载入预览…</translation>
    </message>
    <message>
        <source>Maak voorbeeld</source>
        <translation>生成预览</translation>
    </message>
    <message>
        <source>Klein voorbeeldfilmpje met watermerk</source>
        <translation>带水印的小预览影片</translation>
    </message>
    <message>
        <source>Een reeks gevonden steekproeven; dit is geen doorlopend herstelde video.</source>
        <translation>一组找到的样本；这不是连续恢复的视频。</translation>
    </message>
    <message>
        <source>Vorig beeld</source>
        <translation>上一画面</translation>
    </message>
    <message>
        <source>Volgend beeld</source>
        <translation>下一画面</translation>
    </message>
    <message>
        <source>Deze beelden zijn steekproeven, geen volledige afspeelcontrole.</source>
        <translation>这些画面是样本，并非完整的播放检查。</translation>
    </message>
    <message>
        <source>Alleen beeld · geen audio</source>
        <translation>仅画面 · 无音频</translation>
    </message>
    <message>
        <source>Geen voorbeeld beschikbaar.</source>
        <translation>没有可用的预览。</translation>
    </message>
    <message>
        <source>%@ van %@ steekproeven beschikbaar</source>
        <translation>%@/%@ 个样本可用</translation>
    </message>
</context>
<context>
    <name>app::CopiedCategory</name>
    <message>
        <source>Alles</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Geen</source>
        <translation>无</translation>
    </message>
    <message>
        <source>%@ bestand</source>
        <translation>%@ 个文件</translation>
    </message>
    <message>
        <source>%@ bestanden</source>
        <translation>%@ 个文件</translation>
    </message>
    <message>
        <source>%@ gekozen</source>
        <translation>已选 %@</translation>
    </message>
</context>
<context>
    <name>app::CopiedGroup</name>
    <message>
        <source>Teruggekopieerd zoals ze waren</source>
        <translation>按原样复制回来</translation>
    </message>
    <message>
        <source>Hele bestanden in hun eigen formaat, met hun geluid en mappen. Zonder limiet.</source>
        <translation>完整文件，保持原格式，连同声音和文件夹。没有限制。</translation>
    </message>
    <message>
        <source>%@ opname kon niet worden beoordeeld in de tijd die de lijst neemt. Ze wordt teruggekopieerd zoals ze is: of ze opent, is niet bekend, en als ze beschadigd is, wordt ze niet herbouwd.</source>
        <translation>%@ 个录制无法在列表所用的时间内评估。它会按原样复制回来：能否打开尚不清楚；如有损坏，也不会重建。</translation>
    </message>
    <message>
        <source>%@ opnamen konden niet worden beoordeeld in de tijd die de lijst neemt. Ze worden teruggekopieerd zoals ze zijn: of ze openen, is niet bekend, en een beschadigde ertussen wordt niet herbouwd.</source>
        <translation>%@ 个录制无法在列表所用的时间内评估。它们会按原样复制回来：能否打开尚不清楚；其中损坏的不会重建。</translation>
    </message>
</context>
<context>
    <name>app::FindingsListModel</name>
    <message>
        <source>Toon meer</source>
        <translation>显示更多</translation>
    </message>
    <message>
        <source>Selecteer bestand %@</source>
        <translation>选择文件 %@</translation>
    </message>
</context>
<context>
    <name>app::GroupHeader</name>
    <message>
        <source>Alles</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Geen</source>
        <translation>无</translation>
    </message>
    <message>
        <source>%@ van %@ gekozen</source>
        <translation>已选 %@ / %@</translation>
    </message>
</context>
<context>
    <name>app::RecoveryBar</name>
    <message>
        <source>Opslaan in</source>
        <translation>保存到</translation>
    </message>
    <message>
        <source>Kies…</source>
        <translation>选择…</translation>
    </message>
    <message>
        <source>Nog niets om te kiezen. Wat de zoektocht vindt, kun je hier kiezen.</source>
        <translation>暂时没有可选的内容。搜索找到的内容可在这里选择。</translation>
    </message>
    <message>
        <source>Kies wat je wilt terughalen.</source>
        <translation>选择要找回的内容。</translation>
    </message>
    <message>
        <source>%@ bestand om terug te kopiëren · %@</source>
        <translation>%@ 个文件待复制回来 · %@</translation>
    </message>
    <message>
        <source>%@ bestanden om terug te kopiëren · %@</source>
        <translation>%@ 个文件待复制回来 · %@</translation>
    </message>
    <message>
        <source>%@ opname om te herbouwen · %@ aan beeld</source>
        <translation>%@ 个录制待重建 · 画面 %@</translation>
    </message>
    <message>
        <source>%@ opnamen om te herbouwen · %@ aan beeld</source>
        <translation>%@ 个录制待重建 · 画面 %@</translation>
    </message>
    <message>
        <source>Een map op een andere schijf</source>
        <translation>另一块磁盘上的文件夹</translation>
    </message>
    <message>
        <source>Terughalen…</source>
        <translation>找回…</translation>
    </message>
    <message>
        <source>%@ onderdeel terughalen…</source>
        <translation>找回 %@ 项…</translation>
    </message>
    <message>
        <source>%@ onderdelen terughalen…</source>
        <translation>找回 %@ 项…</translation>
    </message>
</context>
<context>
    <name>app::fragment_export_texts</name>
    <message>
        <source>Kies een map op een andere schijf voor je delen</source>
        <translation>为你的片段选择另一个磁盘上的文件夹</translation>
    </message>
    <message>
        <source>Blackmagic RAW herbouwen: %@ van %@…</source>
        <translation>正在重建 Blackmagic RAW：%@ / %@…</translation>
    </message>
    <message>
        <source>%@ Blackmagic RAW-opname is herbouwd en zonder watermerk bewaard.</source>
        <translation>已重建 %@ 个 Blackmagic RAW 录制，并以无水印方式保存。</translation>
    </message>
    <message>
        <source>%@ Blackmagic RAW-opnamen zijn herbouwd en zonder watermerk bewaard.</source>
        <translation>已重建 %@ 个 Blackmagic RAW 录制，并以无水印方式保存。</translation>
    </message>
    <message>
        <source>Alleen beeld: een ProRes-kopie bevat geen geluid.</source>
        <translation>仅画面：ProRes 副本不含声音。</translation>
    </message>
    <message>
        <source>Het herbouwen van Blackmagic RAW is gestopt. Wat klaar was, blijft bewaard.</source>
        <translation>Blackmagic RAW 重建已停止。已完成的部分会保留。</translation>
    </message>
    <message>
        <source>Het herbouwen van Blackmagic RAW is mislukt: %@. Wat klaar was, blijft bewaard.</source>
        <translation>Blackmagic RAW 重建失败：%@。已完成的部分会保留。</translation>
    </message>
    <message>
        <source>Het referentieprofiel van deze preview is niet beschikbaar. Kies dezelfde referentiemap en probeer het opnieuw.</source>
        <translation>此预览的参考配置文件不可用。请选择相同的参考文件夹后重试。</translation>
    </message>
</context>
<context>
    <name>app::movie_picture_texts</name>
    <message>
        <source>Blackmagic RAW herbouwen: %@ van %@, beeld %@ van %@…</source>
        <translation>正在重建 Blackmagic RAW：%@ / %@，第 %@ / %@ 帧…</translation>
    </message>
</context>
<context>
    <name>app::PhysicalDeviceSelectionView</name>
    <message>
        <source>Gevonden schijf</source>
        <translation>找到的磁盘</translation>
    </message>
    <message>
        <source>Geen externe schijf gevonden</source>
        <translation>未找到外部磁盘</translation>
    </message>
    <message>
        <source>Sluit de schijf aan en kies Vernieuw.</source>
        <translation>连接磁盘并选择“刷新”。</translation>
    </message>
    <message>
        <source>Veilige systeemtoegang is klaar</source>
        <translation>安全系统访问已就绪</translation>
    </message>
    <message>
        <source>Geef toestemming</source>
        <translation>授予权限</translation>
    </message>
    <message>
        <source>Systeemtoegang wordt automatisch voorbereid</source>
        <translation>正在自动准备系统访问</translation>
    </message>
    <message>
        <source>Met Start veilige scan wordt de schijf automatisch gecontroleerd, tijdelijk ontkoppeld en uitsluitend read-only gelezen. De bron wordt nooit gewijzigd.</source>
        <translation>选择“开始安全扫描”后，磁盘会被自动检查、暂时卸载，并且只以只读方式读取。源永远不会被更改。</translation>
    </message>
    <message>
        <source>Fysieke scanjobs</source>
        <translation>物理扫描任务</translation>
    </message>
    <message>
        <source>Vernieuw</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Kies de schijf die je wilt scannen.</source>
        <translation>选择要扫描的磁盘。</translation>
    </message>
    <message>
        <source>Eenmalig het wachtwoord van een beheerder is nodig (pkexec)</source>
        <translation>需要输入一次管理员密码（pkexec）</translation>
    </message>
</context>
<context>
    <name>app::PhysicalExtractionCard</name>
    <message>
        <source>Toon bewijs</source>
        <translation>显示证据</translation>
    </message>
    <message>
        <source>Maak BRAW + preview</source>
        <translation>生成 BRAW + 预览</translation>
    </message>
    <message>
        <source>Video-only BRAW opgebouwd</source>
        <translation>已构建仅视频 BRAW</translation>
    </message>
    <message>
        <source>Toon herstelde BRAW</source>
        <translation>显示恢复的 BRAW</translation>
    </message>
    <message>
        <source>Toon previewbestanden</source>
        <translation>显示预览文件</translation>
    </message>
    <message>
        <source>Groep #%@ · %@</source>
        <translation>第 %@ 组 · %@</translation>
    </message>
    <message>
        <source>%@ frames · %@ · %@</source>
        <translation>%@ 帧 · %@ · %@</translation>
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
        <translation>第 %@ 组 · %@ × %@</translation>
    </message>
    <message>
        <source>%@ frames · %@ · %@</source>
        <translation>%@ 帧 · %@ · %@</translation>
    </message>
    <message>
        <source>Kies</source>
        <translation>选择</translation>
    </message>
    <message>
        <source>Gekozen</source>
        <translation>已选择</translation>
    </message>
    <message>
        <source>Gevonden videogroepen</source>
        <translation>找到的视频分组</translation>
    </message>
</context>
<context>
    <name>app::PhysicalScanJobView</name>
    <message>
        <source>Gelezen in deze doorgang</source>
        <translation>本轮已读取</translation>
    </message>
    <message>
        <source>Alleen de 128 grootste groepen worden in deze eerste GUI-laag getoond.</source>
        <translation>此初始视图仅显示最大的 128 个组。</translation>
    </message>
    <message>
        <source>Exact framebewijs; nog niet afspeelbaar</source>
        <translation>精确的帧证据；尚不可播放</translation>
    </message>
    <message>
        <source>Extracties</source>
        <translation>提取</translation>
    </message>
    <message>
        <source>Annuleer</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Hervat vanaf checkpoint</source>
        <translation>从检查点继续</translation>
    </message>
    <message>
        <source>Checkpoint bewaard</source>
        <translation>已保留检查点</translation>
    </message>
    <message>
        <source>Scan %@</source>
        <translation>扫描 %@</translation>
    </message>
    <message>
        <source>%@ geldige frames · %@ afgewezen · %@ fysieke groepen</source>
        <translation>%@ 个有效帧 · %@ 个被拒绝 · %@ 个物理组</translation>
    </message>
    <message>
        <source>Gevonden video’s (%@)</source>
        <translation>找到的视频 (%@)</translation>
    </message>
    <message>
        <source>Extraheer groep #%@ veilig</source>
        <translation>安全提取第 %@ 组</translation>
    </message>
</context>
<context>
    <name>app::PreviewPictureArea</name>
    <message>
        <source>Previewbeeld ontbreekt</source>
        <translation>缺少预览图像</translation>
    </message>
    <message>
        <source>%@ / %@</source>
        <translation>%@ / %@</translation>
    </message>
    <message>
        <source>Watermerkpreview beeld %@ van %@</source>
        <translation>水印预览 第 %@ 张，共 %@ 张</translation>
    </message>
</context>
<context>
    <name>app::WatermarkedPreviewPlayer</name>
    <message>
        <source>Watermerkpreview</source>
        <translation>水印预览</translation>
    </message>
    <message>
        <source>%@ beelden · zonder audio</source>
        <translation>%@ 张图像 · 无音频</translation>
    </message>
    <message>
        <source>Dit is een verspreide, afgeleide preview. Het watermerk is permanent in ieder beeld gebrand; audio en niet-getoonde frames zijn niet beoordeeld.</source>
        <translation>这是稀疏的派生预览。水印已永久烧录在每张图像中；音频和未显示的帧未经评估。</translation>
    </message>
</context>
<context>
    <name>app::SearchStepRow</name>
    <message>
        <source>gestopt</source>
        <translation>已停止</translation>
    </message>
    <message>
        <source>bezig</source>
        <translation>进行中</translation>
    </message>
    <message>
        <source>wacht</source>
        <translation>等待中</translation>
    </message>
    <message>
        <source>klaar</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>%@: %@, %@</source>
        <translation>%@：%@，%@</translation>
    </message>
</context>
<context>
    <name>app::LongTaskPowerNotice</name>
    <message>
        <source>Je computer werkt op de batterij. Sluit de lader aan en houd het deksel open: met het deksel dicht pauzeert het werk tot de computer weer wakker wordt.</source>
        <translation>你的电脑正在使用电池供电。请连接充电器并保持上盖打开：合上上盖后，工作会暂停，直到电脑再次唤醒。</translation>
    </message>
</context>
<context>
    <name>app::SearchProgressCard</name>
    <message>
        <source>Deze schijf wordt doorzocht</source>
        <translation>正在搜索此磁盘</translation>
    </message>
    <message>
        <source>Wat er gevonden wordt, komt in de lijst hieronder. Je kunt al bestanden terughalen terwijl er gezocht wordt.</source>
        <translation>找到的内容会显示在下面的列表中。搜索进行时你就可以找回文件。</translation>
    </message>
    <message>
        <source>Stop voorlopig</source>
        <translation>暂时停止</translation>
    </message>
    <message>
        <source>Het zoeken stopte voordat de hele schijf was gelezen</source>
        <translation>搜索在读完整个磁盘之前停止了</translation>
    </message>
    <message>
        <source>Probeer het opnieuw</source>
        <translation>重试</translation>
    </message>
    <message>
        <source>Het zoeken is stilgezet voordat de hele schijf was gelezen</source>
        <translation>搜索在读完整个磁盘之前已暂停</translation>
    </message>
    <message>
        <source>Opnamen die hun naam kwijt zijn, kunnen nog ontbreken. Doorgaan controleert eerst wat al gelezen was.</source>
        <translation>丢失名称的录制可能仍未找到。继续时会先检查已读取的内容。</translation>
    </message>
    <message>
        <source>Ga door</source>
        <translation>继续</translation>
    </message>
    <message>
        <source>Alleen de namen op deze schijf zijn gelezen</source>
        <translation>只读取了此磁盘上的名称</translation>
    </message>
    <message>
        <source>Lees de hele schijf één keer om opnamen te vinden die hun naam kwijt zijn. Bij een schijf van 1 TB kan dat een paar uur duren.</source>
        <translation>将整个磁盘读取一次，以找到丢失名称的录制。对于 1 TB 的磁盘，这可能需要几个小时。</translation>
    </message>
    <message>
        <source>Lees de hele schijf</source>
        <translation>读取整个磁盘</translation>
    </message>
    <message>
        <source>Op deze schijf staat meer dan één zoektocht kon opsommen</source>
        <translation>此磁盘上的内容超出了一次搜索能列出的数量</translation>
    </message>
    <message>
        <source>Ga door om de opnamen te vinden die nog ontbreken.</source>
        <translation>继续以查找仍缺少的录制。</translation>
    </message>
    <message>
        <source>De namen op deze schijf moeten opnieuw worden gelezen</source>
        <translation>需要重新读取此磁盘上的名称</translation>
    </message>
    <message>
        <source>Reelkeep bewaart ze tot de computer opnieuw opstart. Het lezen ervan duurt ongeveer een minuut.</source>
        <translation>Reelkeep 会保留它们，直到电脑重新启动。读取大约需要一分钟。</translation>
    </message>
    <message>
        <source>Lees ze opnieuw</source>
        <translation>重新读取</translation>
    </message>
    <message>
        <source>Er is nog niet gezocht naar bestanden die hun naam kwijt zijn</source>
        <translation>尚未搜索丢失名称的文件</translation>
    </message>
    <message>
        <source>Reelkeep zoekt ze op de plekken die het lezen van de schijf heeft gevonden.</source>
        <translation>Reelkeep 会在读取磁盘时找到的位置中查找它们。</translation>
    </message>
    <message>
        <source>Zoek ze</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Wachten op je schijf…</source>
        <translation>正在等待你的磁盘…</translation>
    </message>
    <message>
        <source>Het gaat vanzelf verder als de schijf terug is.</source>
        <translation>磁盘恢复连接后会自动继续。</translation>
    </message>
    <message>
        <source>Stop met wachten</source>
        <translation>停止等待</translation>
    </message>
    <message>
        <source>Je Blackmagic RAW-opnamen worden klaargemaakt</source>
        <translation>正在准备你的 Blackmagic RAW 录制</translation>
    </message>
    <message>
        <source>Elke opname verschijnt in de lijst zodra ze klaar is, en kan dan worden gekozen.</source>
        <translation>每个录制准备好后会立即出现在列表中，然后即可选择。</translation>
    </message>
    <message>
        <source>Pauzeer</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>Blackmagic RAW-opnamen wachten om te worden klaargemaakt</source>
        <translation>Blackmagic RAW 录制正在等待准备</translation>
    </message>
    <message>
        <source>Ze kunnen worden gekozen zodra hun beelden zijn gelezen.</source>
        <translation>读取其帧后即可选择。</translation>
    </message>
    <message>
        <source>%@ Blackmagic RAW-opname kon niet worden klaargemaakt</source>
        <translation>%@ 个 Blackmagic RAW 录制无法准备</translation>
    </message>
    <message>
        <source>%@ Blackmagic RAW-opnamen konden niet worden klaargemaakt</source>
        <translation>%@ 个 Blackmagic RAW 录制无法准备</translation>
    </message>
    <message>
        <source>Een Blackmagic RAW-opname wordt gelezen met een hele opname van dezelfde camera. Kies een map waar er een in staat, of probeer het opnieuw.</source>
        <translation>Blackmagic RAW 录制需要借助同一台摄影机的完整录制来读取。请选择包含此类录制的文件夹，或重试。</translation>
    </message>
    <message>
        <source>Kies een map…</source>
        <translation>选择文件夹…</translation>
    </message>
</context>
<context>
    <name>app::RecoveryListView</name>
    <message>
        <source>Probeer het opnieuw</source>
        <translation>重试</translation>
    </message>
    <message>
        <source>Wat terug kan</source>
        <translation>可找回的内容</translation>
    </message>
    <message>
        <source>Kies wat je wilt. Alles wordt op een andere schijf bewaard, nooit op deze.</source>
        <translation>选择你需要的内容。所有内容都会保存到另一个磁盘，绝不会保存到此磁盘。</translation>
    </message>
    <message>
        <source>De lijst van deze schijf kon niet worden gelezen.</source>
        <translation>无法读取此磁盘的列表。</translation>
    </message>
    <message>
        <source>Lees de lijst opnieuw</source>
        <translation>重新读取列表</translation>
    </message>
    <message>
        <source>Er kon niet worden gezocht naar bestanden die hun naam kwijt zijn.</source>
        <translation>无法搜索丢失名称的文件。</translation>
    </message>
    <message>
        <source>Nog niets gevonden. Wat de zoektocht vindt, verschijnt hier.</source>
        <translation>尚未找到任何内容。搜索找到的内容会显示在这里。</translation>
    </message>
    <message>
        <source>Op deze schijf is niets gevonden dat terug kan.</source>
        <translation>此磁盘上未找到可找回的内容。</translation>
    </message>
</context>
<context>
    <name>app::ReadOnlyDrivesNotice</name>
    <message>
        <source>%@ is aangesloten terwijl Reelkeep zoekt, en daarom alleen-lezen gekoppeld: zo komt er niets op. Wil je daar opslaan wat terugkomt, geef hem dan vrij. Na het zoeken wordt hij vanzelf weer gewoon gekoppeld.</source>
        <translation>%@ 在 Reelkeep 搜索期间接入，因此以只读方式挂载：这样不会向其写入任何内容。如果你想把找回的内容保存到那里，请释放它。搜索结束后它会自动恢复正常挂载。</translation>
    </message>
    <message>
        <source>Vrijgeven om op te slaan</source>
        <translation>释放以便保存</translation>
    </message>
</context>
<context>
    <name>app::RebuiltGroup</name>
    <message>
        <source>Beeld voor beeld herbouwd</source>
        <translation>逐帧重建</translation>
    </message>
    <message>
        <source>Reelkeep kan geen RED-, Canon RAW- of Nikon RAW-opnamen afspelen. Hun beelden worden hier niet getoond, en een herbouwd bestand wordt niet afgespeeld om het te controleren: open het daarna in de software van de cameramaker of in DaVinci Resolve.</source>
        <translation>Reelkeep 无法播放 RED、Canon RAW 或 Nikon RAW 录制。它们的画面不会在此显示，重建的文件也不会播放以供检查：之后请在相机厂商的软件或 DaVinci Resolve 中打开。</translation>
    </message>
    <message>
        <source>Blackmagic RAW komt terug als</source>
        <translation>Blackmagic RAW 恢复为</translation>
    </message>
    <message>
        <source>Oorspronkelijk formaat · BRAW (.braw)</source>
        <translation>原始格式 · BRAW (.braw)</translation>
    </message>
    <message>
        <source>Gerepareerde video · ProRes 422 (.mov)</source>
        <translation>修复后的视频 · ProRes 422 (.mov)</translation>
    </message>
    <message>
        <source>Een bestand in het oorspronkelijke formaat bewaart elk beeld zoals het op de schijf staat: schade die deze previews opvullen met beelden ernaast, zit er nog in. Kies Gerepareerde video voor het beeld zoals je het hier ziet.</source>
        <translation>原始格式的文件会按磁盘上的原样保留每一帧：这些预览用相邻帧填补的损坏仍在其中。若要得到你在这里看到的画面，请选择“修复后的视频”。</translation>
    </message>
    <message>
        <source>Beschadigde opnamen. Reelkeep maakt een nieuw bestand van elk beeld dat nog te lezen is. Waar beelden te zien zijn, bekijk ze voordat je kiest.</source>
        <translation>损坏的录制。Reelkeep 会用每一帧仍可读取的画面生成新文件。能看到画面的，请在选择前先查看。</translation>
    </message>
    <message>
        <source>Beschadigde opnamen. Reelkeep maakt een nieuw bestand van elk beeld dat nog te lezen is.</source>
        <translation>损坏的录制。Reelkeep 会用每一帧仍可读取的画面生成新文件。</translation>
    </message>
    <message>
        <source>Alleen beeld: een ProRes-kopie bevat geen geluid.</source>
        <translation>仅画面：ProRes 副本不含声音。</translation>
    </message>
    <message>
        <source>Het geluid komt mee waar het nog op de schijf staat; waar het verloren ging, is het stil.</source>
        <translation>声音会在磁盘上仍存在的地方一并恢复；丢失的地方则为静音。</translation>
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
        <translation>%@ × %@ · %@ 帧</translation>
    </message>
    <message>
        <source>%@ · %@ · %@</source>
        <translation>%@ · %@ · %@</translation>
    </message>
    <message>
        <source>Herstelkeuze</source>
        <translation>恢复选择</translation>
    </message>
    <message>
        <source>Kies</source>
        <translation>选择</translation>
    </message>
</context>
<context>
    <name>app::DiagnosisGroupList</name>
    <message>
        <source>Geen groepen gevonden</source>
        <translation>未找到分组</translation>
    </message>
</context>
<context>
    <name>app::DiagnosisRestoreSection</name>
    <message>
        <source>Gekozen video</source>
        <translation>所选视频</translation>
    </message>
    <message>
        <source>Groep #%@</source>
        <translation>分组 #%@</translation>
    </message>
    <message>
        <source>Geen</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Herstelde BRAW is gereed</source>
        <translation>恢复的 BRAW 已就绪</translation>
    </message>
    <message>
        <source>Toon herstelde video in map</source>
        <translation>在文件夹中显示恢复的视频</translation>
    </message>
    <message>
        <source>Herstel geselecteerde video</source>
        <translation>恢复所选视频</translation>
    </message>
    <message>
        <source>Maak watermerkpreview</source>
        <translation>生成水印预览</translation>
    </message>
    <message>
        <source>Toon previewbestanden</source>
        <translation>显示预览文件</translation>
    </message>
    <message>
        <source>Toon previewrapport</source>
        <translation>显示预览报告</translation>
    </message>
</context>
<context>
    <name>app::DiagnosisSummaryView</name>
    <message>
        <source>Diagnoseoverzicht</source>
        <translation>诊断概览</translation>
    </message>
    <message>
        <source>Categorie</source>
        <translation>类别</translation>
    </message>
    <message>
        <source>Bewijssterkte</source>
        <translation>证据强度</translation>
    </message>
    <message>
        <source>Geldige frames</source>
        <translation>有效帧</translation>
    </message>
    <message>
        <source>Afgewezen kandidaten</source>
        <translation>被拒绝的候选</translation>
    </message>
    <message>
        <source>Kandidaatgroepen</source>
        <translation>候选分组</translation>
    </message>
    <message>
        <source>Selecteerbare groepen</source>
        <translation>可选分组</translation>
    </message>
    <message>
        <source>Geselecteerde frames</source>
        <translation>已选帧</translation>
    </message>
    <message>
        <source>Geselecteerde bytes</source>
        <translation>已选字节</translation>
    </message>
    <message>
        <source>Gevonden videogroepen</source>
        <translation>找到的视频分组</translation>
    </message>
    <message>
        <source>Exact gehashte frames</source>
        <translation>精确哈希的帧</translation>
    </message>
    <message>
        <source>Direct SDK-geschikt</source>
        <translation>可直接用于 SDK</translation>
    </message>
    <message>
        <source>Eerst reconstructie nodig</source>
        <translation>需先重建</translation>
    </message>
    <message>
        <source>Previewbestanden aanwezig</source>
        <translation>预览文件已存在</translation>
    </message>
    <message>
        <source>Preview-evidence</source>
        <translation>预览证据</translation>
    </message>
    <message>
        <source>Herstel geselecteerde video</source>
        <translation>恢复所选视频</translation>
    </message>
    <message>
        <source>Technische herstelinstellingen (engineering)</source>
        <translation>技术恢复设置（工程）</translation>
    </message>
</context>
<context>
    <name>app::RecoveryStepsView</name>
    <message>
        <source>Deze stap kopieert uitsluitend opnieuw gevalideerde framebytes naar een nieuw bestand. Het bronbestand blijft alleen-lezen.</source>
        <translation>此步骤仅将重新验证过的帧字节复制到新文件中。源文件保持只读。</translation>
    </message>
    <message>
        <source>Gekozen groep</source>
        <translation>所选组</translation>
    </message>
    <message>
        <source>Catalogus SHA-256</source>
        <translation>目录 SHA-256</translation>
    </message>
    <message>
        <source>Ik begrijp dat dit een exact framepakket maakt, nog geen speelbare BRAW</source>
        <translation>我了解这会生成一个精确的帧包，而不是可播放的 BRAW</translation>
    </message>
    <message>
        <source>Extraheer gekozen groep</source>
        <translation>提取所选组</translation>
    </message>
    <message>
        <source>Exact framepakket veilig aangemaakt</source>
        <translation>已安全创建精确帧包</translation>
    </message>
    <message>
        <source>Groep</source>
        <translation>组</translation>
    </message>
    <message>
        <source>Exacte bytes</source>
        <translation>精确字节数</translation>
    </message>
    <message>
        <source>Toon framepakket</source>
        <translation>显示帧包</translation>
    </message>
    <message>
        <source>Toon extractierapport</source>
        <translation>显示提取报告</translation>
    </message>
    <message>
        <source>Dit bestand is bewijs/input voor de volgende containersynthese; het is nog niet afspeelbaar.</source>
        <translation>此文件是下一步容器合成的证据/输入；它还不能播放。</translation>
    </message>
    <message>
        <source>Volgende stap: video-only BRAW bouwen</source>
        <translation>下一步：构建仅含视频的 BRAW</translation>
    </message>
    <message>
        <source>De app maakt een nieuwe BRAW-container rond de exacte frames. Audio en opname-specifieke identiteit worden bewust niet overgenomen.</source>
        <translation>应用会围绕这些精确帧构建新的 BRAW 容器。音频和录制专属标识有意不予沿用。</translation>
    </message>
    <message>
        <source>Gezond compatibel BRAW-profiel</source>
        <translation>健康的兼容 BRAW 配置文件</translation>
    </message>
    <message>
        <source>Ik begrijp dat deze eerste herstelde BRAW alleen video bevat</source>
        <translation>我了解第一个恢复的 BRAW 仅包含视频</translation>
    </message>
    <message>
        <source>Bouw video-only BRAW</source>
        <translation>构建仅含视频的 BRAW</translation>
    </message>
    <message>
        <source>Video-only BRAW structureel gevalideerd</source>
        <translation>仅含视频的 BRAW 已通过结构验证</translation>
    </message>
    <message>
        <source>Frames</source>
        <translation>帧</translation>
    </message>
    <message>
        <source>Grootte</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>音频</translation>
    </message>
    <message>
        <source>Bewust weggelaten</source>
        <translation>有意省略</translation>
    </message>
    <message>
        <source>Toon herstelde BRAW</source>
        <translation>显示恢复的 BRAW</translation>
    </message>
    <message>
        <source>Toon syntheserapport</source>
        <translation>显示合成报告</translation>
    </message>
    <message>
        <source>Laatste technische poort: officiële SDK</source>
        <translation>最后一道技术关卡：官方 SDK</translation>
    </message>
    <message>
        <source>De app controleert de eerste, middelste en laatste unieke framepositie met de geïnstalleerde Blackmagic RAW SDK. Er worden geen previews of bronwijzigingen gemaakt.</source>
        <translation>应用会使用已安装的 Blackmagic RAW SDK 检查第一个、中间和最后一个唯一帧位置。不会生成预览，也不会更改源文件。</translation>
    </message>
    <message>
        <source>Ik geef toestemming voor read-only SDK-decode van maximaal drie controleframes</source>
        <translation>我允许以只读方式使用 SDK 解码最多三个检查帧</translation>
    </message>
    <message>
        <source>Valideer met officiële SDK</source>
        <translation>使用官方 SDK 验证</translation>
    </message>
    <message>
        <source>Officiële SDK-validatie geslaagd</source>
        <translation>官方 SDK 验证已通过</translation>
    </message>
    <message>
        <source>Officiële SDK-validatie gefaald</source>
        <translation>官方 SDK 验证失败</translation>
    </message>
    <message>
        <source>SDK-versie</source>
        <translation>SDK 版本</translation>
    </message>
    <message>
        <source>Frames gecontroleerd</source>
        <translation>已检查的帧</translation>
    </message>
    <message>
        <source>Frameposities</source>
        <translation>帧位置</translation>
    </message>
    <message>
        <source>Toon SDK-validatierapport</source>
        <translation>显示 SDK 验证报告</translation>
    </message>
    <message>
        <source>Officiële SDK-validatie is uitgevoerd.</source>
        <translation>已完成官方 SDK 验证。</translation>
    </message>
    <message>
        <source>Container, index en frames zijn gevalideerd; officiële SDK-decode volgt nog als aparte controle.</source>
        <translation>容器、索引和帧均已验证；官方 SDK 解码将作为单独的检查进行。</translation>
    </message>
    <message>
        <source>decode + verwerking geslaagd</source>
        <translation>解码 + 处理成功</translation>
    </message>
    <message>
        <source>gefaald</source>
        <translation>失败</translation>
    </message>
    <message>
        <source>Geen</source>
        <translation>无</translation>
    </message>
</context>
<context>
    <name>app::JobDetailView</name>
    <message>
        <source>Start / herstel</source>
        <translation>开始 / 恢复</translation>
    </message>
    <message>
        <source>Pauzeer</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>Hervat</source>
        <translation>继续</translation>
    </message>
    <message>
        <source>Annuleer</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Toon jobmap</source>
        <translation>显示任务文件夹</translation>
    </message>
    <message>
        <source>Bron SHA-256</source>
        <translation>来源 SHA-256</translation>
    </message>
    <message>
        <source>Brongrootte</source>
        <translation>来源大小</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>操作</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>事件</translation>
    </message>
    <message>
        <source>Herstarts</source>
        <translation>重启次数</translation>
    </message>
    <message>
        <source>Forensische identiteit</source>
        <translation>取证标识</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Pad</source>
        <translation>路径</translation>
    </message>
    <message>
        <source>Toon resultaat in map</source>
        <translation>在文件夹中显示结果</translation>
    </message>
    <message>
        <source>Resultaat</source>
        <translation>结果</translation>
    </message>
    <message>
        <source>Fout</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Deze fout is mogelijk opnieuw uitvoerbaar.</source>
        <translation>再次运行可能会成功。</translation>
    </message>
    <message>
        <source>Voor deze fout is nieuwe, geldige invoer nodig.</source>
        <translation>此错误需要新的有效输入。</translation>
    </message>
</context>
<context>
    <name>app::RecordingResultsModel</name>
    <message>
        <source>Video %@</source>
        <translation>视频 %@</translation>
    </message>
</context>
<context>
    <name>app::ResultLine</name>
    <message>
        <source>Te controleren</source>
        <translation>需检查</translation>
    </message>
    <message>
        <source>Klaar</source>
        <translation>完成</translation>
    </message>
</context>
<context>
    <name>app::SimpleRestoreStep</name>
    <message>
        <source>Bezig met terughalen…</source>
        <translation>正在找回…</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Naast wat terugkwam wordt een verslag bewaard. Controleer belangrijke opnamen ook in je montageprogramma.</source>
        <translation>找回的内容旁会保存一份报告。请也在剪辑软件中检查重要的录制。</translation>
    </message>
    <message>
        <source>Andere schijf</source>
        <translation>其他磁盘</translation>
    </message>
    <message>
        <source>Terug naar de lijst</source>
        <translation>返回列表</translation>
    </message>
    <message>
        <source>Ga verder met onafgemaakte bestanden</source>
        <translation>继续处理未完成的文件</translation>
    </message>
    <message>
        <source>Toon in map</source>
        <translation>在文件夹中显示</translation>
    </message>
    <message>
        <source>Stopt na de huidige stap…</source>
        <translation>将在当前步骤后停止…</translation>
    </message>
    <message>
        <source>Pauzeer na deze stap</source>
        <translation>在此步骤后暂停</translation>
    </message>
    <message>
        <source>Herbouwd</source>
        <translation>已重建</translation>
    </message>
    <message>
        <source>%@ opname</source>
        <translation>%@ 个录制</translation>
    </message>
    <message>
        <source>%@ opnamen</source>
        <translation>%@ 个录制</translation>
    </message>
    <message>
        <source>Toon ze</source>
        <translation>显示</translation>
    </message>
    <message>
        <source>Teruggekopieerd</source>
        <translation>已复制回来</translation>
    </message>
    <message>
        <source>%@ bestand</source>
        <translation>%@ 个文件</translation>
    </message>
    <message>
        <source>%@ bestanden</source>
        <translation>%@ 个文件</translation>
    </message>
    <message>
        <source>%@ beschadigde opname is gekozen en niet herbouwd. Die staat nog in de lijst.</source>
        <translation>已选择 %@ 个损坏的录制但未重建。它仍在列表中。</translation>
    </message>
    <message>
        <source>%@ beschadigde opnamen zijn gekozen en niet herbouwd. Ze staan nog in de lijst.</source>
        <translation>已选择 %@ 个损坏的录制但未重建。它们仍在列表中。</translation>
    </message>
</context>
<context>
    <name>app::SimpleResultRow</name>
    <message>
        <source>Wacht</source>
        <translation>等待中</translation>
    </message>
    <message>
        <source>Beelden veilig uitlezen</source>
        <translation>正在安全读取画面</translation>
    </message>
    <message>
        <source>Nieuwe BRAW opbouwen</source>
        <translation>构建新的 BRAW</translation>
    </message>
    <message>
        <source>Controleren met officiële SDK</source>
        <translation>正在用官方 SDK 检查</translation>
    </message>
    <message>
        <source>Opgeslagen · steekproeven gecontroleerd</source>
        <translation>已保存 · 抽样已检查</translation>
    </message>
    <message>
        <source>Niet hersteld</source>
        <translation>未恢复</translation>
    </message>
    <message>
        <source>%@ · %@ fps · %@ × %@</source>
        <translation>%@ · %@ fps · %@ × %@</translation>
    </message>
    <message>
        <source>Video %@</source>
        <translation>视频 %@</translation>
    </message>
    <message>
        <source>Bestandscontrole</source>
        <translation>文件检查</translation>
    </message>
    <message>
        <source>SHA-256: %@</source>
        <translation>SHA-256：%@</translation>
    </message>
    <message>
        <source>Deze vingerafdruk controleert het opgeslagen bestand. SDK-steekproeven zijn geen volledige afspeelcontrole.</source>
        <translation>此指纹用于检查已保存的文件。SDK 抽样检查不是完整的播放检查。</translation>
    </message>
</context>
<context>
    <name>app::SimpleDiskStep</name>
    <message>
        <source>Kies je bron</source>
        <translation>选择你的来源</translation>
    </message>
    <message>
        <source>Vernieuw</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Toon eerdere vondsten</source>
        <translation>显示之前的发现</translation>
    </message>
    <message>
        <source>Doorzoek deze schijf</source>
        <translation>搜索此磁盘</translation>
    </message>
    <message>
        <source>De eerste vondsten verschijnen binnen een minuut. Daarna leest Reelkeep de hele schijf één keer, voor opnamen die hun naam kwijt zijn. Bij een schijf van 1 TB kan dat een paar uur duren; je kunt stoppen en later verdergaan.</source>
        <translation>第一批发现会在一分钟内出现。之后 Reelkeep 会完整读取磁盘一次，以找回丢失名称的录制。1 TB 的磁盘可能需要几个小时；你可以停止并稍后继续。</translation>
    </message>
    <message>
        <source>Werken vanaf een schijfimage</source>
        <translation>使用磁盘映像</translation>
    </message>
    <message>
        <source>Heb je al een forensische kopie? Analyseer die image om de oorspronkelijke schijf te ontzien. Direct scannen leest de aangesloten schijf; Reelkeep maakt daarbij niet automatisch een image.</source>
        <translation>已有取证副本？分析该映像以保护原始磁盘。直接扫描会读取已连接的磁盘；Reelkeep 不会自动创建映像。</translation>
    </message>
    <message>
        <source>Kies een bestaande schijfimage…</source>
        <translation>选择现有磁盘映像…</translation>
    </message>
    <message>
        <source>Geen externe schijf gevonden</source>
        <translation>未找到外部磁盘</translation>
    </message>
    <message>
        <source>Sluit de schijf aan en kies Vernieuw.</source>
        <translation>连接磁盘并选择“刷新”。</translation>
    </message>
    <message>
        <source>Beschermd: het systeem opent deze schijf alleen-lezen, ook als Reelkeep gesloten is.</source>
        <translation>已保护：即使 Reelkeep 已关闭，系统也会以只读方式打开此磁盘。</translation>
    </message>
    <message>
        <source>Is dit niet de schijf waarvan je wilt herstellen, maar bijvoorbeeld de schijf waar je naartoe exporteert? Kies dan ‘Klaar met deze schijf’.</source>
        <translation>这不是你要恢复的磁盘，而是例如导出的目标磁盘？那么请选择“完成此磁盘”。</translation>
    </message>
    <message>
        <source>Klaar met deze schijf</source>
        <translation>完成此磁盘</translation>
    </message>
    <message>
        <source>Stopt de bescherming. Bij de volgende keer aansluiten koppelt het systeem de schijf weer normaal aan.</source>
        <translation>停止保护。下次连接时，系统会正常挂载该磁盘。</translation>
    </message>
    <message>
        <source>De vorige zoekopdracht is geannuleerd.</source>
        <translation>上一次搜索已取消。</translation>
    </message>
    <message>
        <source>Hervat vanaf checkpoint</source>
        <translation>从检查点继续</translation>
    </message>
</context>
<context>
    <name>app::RecoveryToolbar</name>
    <message>
        <source>Schijf veilig uitwerpen</source>
        <translation>安全弹出磁盘</translation>
    </message>
    <message>
        <source>Meer</source>
        <translation>更多</translation>
    </message>
    <message>
        <source>Scan bekijken</source>
        <translation>查看扫描</translation>
    </message>
    <message>
        <source>Nieuwe scan van deze schijf</source>
        <translation>重新扫描此磁盘</translation>
    </message>
    <message>
        <source>Kies een hele opname van dezelfde camera…</source>
        <translation>选择同一台摄像机的完整录像…</translation>
    </message>
    <message>
        <source>Exporteer diagnostiek…</source>
        <translation>导出诊断信息…</translation>
    </message>
    <message>
        <source>Scan verwijderen…</source>
        <translation>删除扫描…</translation>
    </message>
    <message>
        <source>Meer knoppen</source>
        <translation>更多按钮</translation>
    </message>
</context>
<context>
    <name>app::ErrorAlert</name>
    <message>
        <source>Onbekende fout</source>
        <translation>未知错误</translation>
    </message>
    <message>
        <source>Reelkeep</source>
        <translation>Reelkeep</translation>
    </message>
    <message>
        <source>Sluiten</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>app::NewJobView</name>
    <message>
        <source>Video herstellen</source>
        <translation>恢复视频</translation>
    </message>
    <message>
        <source>Kies een fysiek aangesloten schijf, beschadigd BRAW-bestand of forensische schijfimage. Reelkeep leest de bron en verzamelt bewijs voor mogelijk herstel.</source>
        <translation>选择一个物理连接的磁盘、损坏的 BRAW 文件或取证磁盘映像。Reelkeep 会读取来源并收集可用于恢复的证据。</translation>
    </message>
    <message>
        <source>Kies bron</source>
        <translation>选择来源</translation>
    </message>
    <message>
        <source>Bekijk vondsten</source>
        <translation>查看发现</translation>
    </message>
    <message>
        <source>Herstel</source>
        <translation>恢复</translation>
    </message>
    <message>
        <source>Bron</source>
        <translation>来源</translation>
    </message>
    <message>
        <source>Wat wil je scannen?</source>
        <translation>你想扫描什么？</translation>
    </message>
    <message>
        <source>Optioneel: gezonde BRAW-referentievideo</source>
        <translation>可选：完好的 BRAW 参考视频</translation>
    </message>
    <message>
        <source>Gezonde BRAW-referentie</source>
        <translation>完好的 BRAW 参考</translation>
    </message>
    <message>
        <source>De gekozen bron wordt nooit gewijzigd.</source>
        <translation>所选来源绝不会被更改。</translation>
    </message>
    <message>
        <source>Wis keuze</source>
        <translation>清除选择</translation>
    </message>
    <message>
        <source>Start veilige scan</source>
        <translation>开始安全扫描</translation>
    </message>
    <message>
        <source>Scan bron</source>
        <translation>扫描来源</translation>
    </message>
</context>
<context>
    <name>app::RootView</name>
    <message>
        <source>Vernieuw</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Job niet gevonden</source>
        <translation>未找到作业</translation>
    </message>
</context>
<context>
    <name>app::SidebarListModel</name>
    <message>
        <source>Nieuwe diagnose</source>
        <translation>新建诊断</translation>
    </message>
    <message>
        <source>Jobs</source>
        <translation>作业</translation>
    </message>
</context>
<context>
    <name>app::SimpleRecoveryView</name>
    <message>
        <source>Stap 1 · Zoeken</source>
        <translation>第 1 步 · 搜索</translation>
    </message>
    <message>
        <source>Vind je reelkeep terug.</source>
        <translation>找回你的素材。</translation>
    </message>
    <message>
        <source>Begin met de schijf waarop je beelden stonden. Reelkeep leest de bron en bewaart alle resultaten afzonderlijk.</source>
        <translation>从存放素材的磁盘开始。Reelkeep 读取来源，并单独保存每个结果。</translation>
    </message>
    <message>
        <source>Stap 3 · Terughalen</source>
        <translation>第 3 步 · 恢复中</translation>
    </message>
    <message>
        <source>Je selectie wordt veilig opgeslagen.</source>
        <translation>正在安全保存你的选择。</translation>
    </message>
    <message>
        <source>Reelkeep leest, bouwt op en controleert elke uitvoer. De bron blijft ongewijzigd.</source>
        <translation>Reelkeep 会读取、重建并检查每个输出。来源保持不变。</translation>
    </message>
    <message>
        <source>Stap 3 · Teruggehaald</source>
        <translation>第 3 步 · 已恢复</translation>
    </message>
    <message>
        <source>Opgeslagen in %@. Je schijf is alleen gelezen.</source>
        <translation>已保存到 %@。你的磁盘只被读取。</translation>
    </message>
    <message>
        <source>Bekijk per bestand wat is opgeslagen en gecontroleerd. Controleer belangrijke opnamen ook volledig in je montageprogramma.</source>
        <translation>逐个文件查看已保存和已检查的内容。也请在剪辑软件中完整检查重要的录制。</translation>
    </message>
    <message>
        <source>Reelkeep</source>
        <translation>Reelkeep</translation>
    </message>
    <message>
        <source>Uitgeworpen. Je kunt de kabel losmaken.</source>
        <translation>已推出。你可以拔下线缆。</translation>
    </message>
    <message>
        <source>Voortgang nog niet op schijf bewaard</source>
        <translation>进度尚未保存到磁盘</translation>
    </message>
    <message>
        <source>Kies werkmap…</source>
        <translation>选择工作文件夹…</translation>
    </message>
    <message>
        <source>Deze scan verwijderen?</source>
        <translation>删除此扫描？</translation>
    </message>
    <message>
        <source>De gevonden video's, voorbeelden en stukken van deze scan worden van deze computer verwijderd. Je schijf wordt niet gewijzigd; je kunt hem later opnieuw scannen.</source>
        <translation>此扫描找到的视频、预览和片段将从这台电脑中删除。你的磁盘不会被更改；以后可以再次扫描。</translation>
    </message>
    <message>
        <source>Scan verwijderen</source>
        <translation>删除扫描</translation>
    </message>
    <message>
        <source>Annuleer</source>
        <translation>取消</translation>
    </message>
</context>
</TS>
