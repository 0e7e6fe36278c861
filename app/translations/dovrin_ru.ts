<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>app</name>
    <message>
        <source>Bestanden</source>
        <translation>Файлы</translation>
    </message>
    <message>
        <source>Zonder mapvermelding</source>
        <translation>Без папки</translation>
    </message>
    <message>
        <source>Bestand %@</source>
        <translation>Файл %@</translation>
    </message>
    <message>
        <source>%@ is niet uitgelezen: Reelkeep heeft daarvoor tijdelijk %@ vrij nodig op de systeemschijf van deze computer en er is %@ vrij. Maak daar ruimte vrij en exporteer opnieuw.</source>
        <translation>%@ не прочитан: Reelkeep временно нужно %@ свободного места на системном диске этого компьютера, а свободно %@. Освободите там место и экспортируйте снова.</translation>
    </message>
    <message>
        <source>Bestanden veilig uitlezen (%@ van %@)…</source>
        <translation>Безопасное чтение файлов (%@ из %@)…</translation>
    </message>
    <message>
        <source>Bestanden zonder mapvermelding uitlezen (%@ van %@)…</source>
        <translation>Чтение файлов без папки (%@ из %@)…</translation>
    </message>
    <message>
        <source>Een deel van de bestanden kon niet van de schijf worden gelezen.</source>
        <translation>Часть файлов не удалось прочитать с диска.</translation>
    </message>
    <message>
        <source>%@ gekopieerd bestand lijkt onvolledig of beschadigd en gaat misschien niet open. Het is gekopieerd zoals het op de schijf stond.</source>
        <translation>%@ скопированный файл, похоже, неполный или повреждён и может не открыться. Он скопирован в том виде, в каком был на диске.</translation>
    </message>
    <message>
        <source>%@ gekopieerde bestanden lijken onvolledig of beschadigd en gaan misschien niet open. Ze zijn gekopieerd zoals ze op de schijf stonden.</source>
        <translation>%@ скопированных файлов, похоже, неполные или повреждены и могут не открыться. Они скопированы в том виде, в каком были на диске.</translation>
    </message>
    <message>
        <source>%@ bestand kon niet worden uitgelezen.</source>
        <translation>Не удалось прочитать %@ файл.</translation>
    </message>
    <message>
        <source>%@ bestanden konden niet worden uitgelezen.</source>
        <translation>Не удалось прочитать файлов: %@.</translation>
    </message>
    <message>
        <source>Bestanden kopiëren naar %@…</source>
        <translation>Копирование файлов в %@…</translation>
    </message>
    <message>
        <source>Controleren of %@ afspeelt…</source>
        <translation>Проверка воспроизведения %@…</translation>
    </message>
    <message>
        <source>%@ origineel bestand is gecontroleerd, maar het formaat kon niet worden nagekeken. Controleer het in de software van de cameramaker.</source>
        <translation>%@ исходный файл проверен, но его формат проверить не удалось. Проверьте его в программе производителя камеры.</translation>
    </message>
    <message>
        <source>%@ originele bestanden zijn gecontroleerd, maar hun formaat kon niet worden nagekeken. Controleer ze in de software van de cameramaker.</source>
        <translation>Проверено исходных файлов: %@, но их формат проверить не удалось. Проверьте их в программе производителя камеры.</translation>
    </message>
    <message>
        <source>Kies een map op een andere schijf voor de herstelde video's</source>
        <translation>Выберите папку на другом диске для восстановленных видео</translation>
    </message>
    <message>
        <source>Kies een map op een andere schijf. Herstelde video's mogen niet naar de beschadigde schijf worden geschreven.</source>
        <translation>Выберите папку на другом диске. Восстановленные видео нельзя записывать на повреждённый диск.</translation>
    </message>
    <message>
        <source>Bestandenlijst kon niet worden gemaakt: %@</source>
        <translation>Не удалось составить список файлов: %@</translation>
    </message>
    <message>
        <source>De lijst met bestanden kon niet worden gemaakt. Probeer het opnieuw. Lukt het weer niet, exporteer dan de diagnostiek en stuur die naar support.</source>
        <translation>Не удалось составить список файлов. Попробуйте ещё раз. Если снова не получится, экспортируйте диагностику и отправьте её в поддержку.</translation>
    </message>
    <message>
        <source>Bestandenlijst kon niet worden gelezen: %@</source>
        <translation>Не удалось прочитать список файлов: %@</translation>
    </message>
    <message>
        <source>Het bestandenrapport ontbreekt. Probeer de bestandenlijst opnieuw te laden.</source>
        <translation>Отчёт о файлах отсутствует. Попробуйте загрузить список файлов ещё раз.</translation>
    </message>
    <message>
        <source>Zoeken naar bestanden waarvan de naam weg is, is mislukt. Probeer het opnieuw. Lukt het weer niet, exporteer dan de diagnostiek en stuur die naar support.</source>
        <translation>Поиск файлов, у которых пропали имена, не удался. Попробуйте ещё раз. Если снова не получится, экспортируйте диагностику и отправьте её в поддержку.</translation>
    </message>
    <message>
        <source>Zoekstatus kon niet worden gelezen: %@</source>
        <translation>Не удалось прочитать состояние поиска: %@</translation>
    </message>
    <message>
        <source>Zoeken zonder mapvermelding kon niet starten: %@</source>
        <translation>Не удалось начать поиск файлов без записи в папке: %@</translation>
    </message>
    <message>
        <source>Het zoekrapport ontbreekt. Probeer het resultaat opnieuw te laden.</source>
        <translation>Отчёт о поиске отсутствует. Попробуйте загрузить результат ещё раз.</translation>
    </message>
    <message>
        <source>Zoekresultaat kon niet worden gelezen: %@</source>
        <translation>Не удалось прочитать результат поиска: %@</translation>
    </message>
    <message>
        <source>Aangemaakt</source>
        <translation>Создано</translation>
    </message>
    <message>
        <source>In wachtrij</source>
        <translation>В очереди</translation>
    </message>
    <message>
        <source>Bezig</source>
        <translation>Выполняется</translation>
    </message>
    <message>
        <source>Gepauzeerd</source>
        <translation>Приостановлено</translation>
    </message>
    <message>
        <source>Voltooid</source>
        <translation>Завершено</translation>
    </message>
    <message>
        <source>Geannuleerd</source>
        <translation>Отменено</translation>
    </message>
    <message>
        <source>Mislukt</source>
        <translation>Сбой</translation>
    </message>
    <message>
        <source>Voorbereiden</source>
        <translation>Подготовка</translation>
    </message>
    <message>
        <source>Media scannen</source>
        <translation>Сканирование носителя</translation>
    </message>
    <message>
        <source>Structuur analyseren</source>
        <translation>Анализ структуры</translation>
    </message>
    <message>
        <source>Bron opnieuw verifiëren</source>
        <translation>Повторная проверка источника</translation>
    </message>
    <message>
        <source>Kandidaten beoordelen</source>
        <translation>Оценка кандидатов</translation>
    </message>
    <message>
        <source>Previewbewijs voorbereiden</source>
        <translation>Подготовка данных для предпросмотра</translation>
    </message>
    <message>
        <source>Eindcontrole bron</source>
        <translation>Итоговая проверка источника</translation>
    </message>
    <message>
        <source>Rapport publiceren</source>
        <translation>Публикация отчёта</translation>
    </message>
    <message>
        <source>Afgerond</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>Schijf of bestand scannen</source>
        <translation>Сканирование диска или файла</translation>
    </message>
    <message>
        <source>Gevonden video beoordelen</source>
        <translation>Просмотр найденного видео</translation>
    </message>
    <message>
        <source>Videoframes veilig verzamelen</source>
        <translation>Безопасный сбор видеокадров</translation>
    </message>
    <message>
        <source>Nieuwe BRAW opbouwen</source>
        <translation>Создание нового BRAW</translation>
    </message>
    <message>
        <source>Herstel technisch valideren</source>
        <translation>Техническая проверка восстановления</translation>
    </message>
    <message>
        <source>Watermerkpreview maken</source>
        <translation>Создание предпросмотра с водяным знаком</translation>
    </message>
    <message>
        <source>Herstel gereed</source>
        <translation>Восстановление готово</translation>
    </message>
    <message>
        <source>Herstel afgewezen door eindcontrole</source>
        <translation>Восстановление отклонено итоговой проверкой</translation>
    </message>
    <message>
        <source>Workflow mislukt</source>
        <translation>Сбой рабочего процесса</translation>
    </message>
    <message>
        <source>De opgeslagen bestandsmachtigingen zijn onverwacht groot.</source>
        <translation>Сохранённые разрешения на доступ к файлам неожиданно велики.</translation>
    </message>
    <message>
        <source>De limiet voor opgeslagen bestandsmachtigingen is bereikt.</source>
        <translation>Достигнут предел сохранённых разрешений на доступ к файлам.</translation>
    </message>
    <message>
        <source>Een bestandsmachtiging is onverwacht groot.</source>
        <translation>Разрешение на доступ к файлу неожиданно велико.</translation>
    </message>
    <message>
        <source>Deze delen konden voor deze scan niet worden gecontroleerd. Je scan blijft bewaard.</source>
        <translation>Не удалось проверить эти части для этого сканирования. Ваше сканирование сохранено.</translation>
    </message>
    <message>
        <source>Een preview ontbreekt of is veranderd. Je scan blijft bewaard.</source>
        <translation>Предпросмотр отсутствует или изменился. Ваше сканирование сохранено.</translation>
    </message>
    <message>
        <source>Kies minstens één beschikbaar deel.</source>
        <translation>Выберите хотя бы одну доступную часть.</translation>
    </message>
    <message>
        <source>Gerepareerd: %@ van %@ beelden opgevuld met beelden ernaast</source>
        <translation>Восстановлено: %@ из %@ кадров заполнено соседними кадрами</translation>
    </message>
    <message>
        <source>Gerepareerd: %@ van %@ beelden opgevuld met beelden ernaast (%@%% van het beeld)</source>
        <translation>Восстановлено: %@ из %@ кадров заполнено соседними кадрами (%@%% изображения)</translation>
    </message>
    <message>
        <source>Gerepareerd: %@ van %@ beelden opgevuld met beelden ernaast (minder dan 1%% van het beeld)</source>
        <translation>Восстановлено: %@ из %@ кадров заполнено соседними кадрами (менее 1%% изображения)</translation>
    </message>
    <message>
        <source>%@ beeld laat nog schade zien</source>
        <translation>%@ кадр всё ещё показывает повреждения</translation>
    </message>
    <message>
        <source>%@ beelden laten nog schade zien</source>
        <translation>Кадров с оставшимися повреждениями: %@</translation>
    </message>
    <message>
        <source>%@; %@</source>
        <translation>%@; %@</translation>
    </message>
    <message>
        <source>Automatisch herstel stopte veilig tijdens: %@.</source>
        <translation>Автоматическое восстановление безопасно остановлено на этапе: %@.</translation>
    </message>
    <message>
        <source>De engine gaf geen veilig read-only schijfdetectiecontract terug. Er wordt niets geopend.</source>
        <translation>Движок не вернул безопасный контракт обнаружения дисков только для чтения. Ничего не открывается.</translation>
    </message>
    <message>
        <source>Bevestig dat deze stap exacte framebytes schrijft, maar nog geen speelbare BRAW maakt.</source>
        <translation>Подтвердите, что этот шаг записывает точные байты кадров, но ещё не создаёт воспроизводимый BRAW.</translation>
    </message>
    <message>
        <source>Kies een complete, niet-overlappende videogroep uit de afgeronde diagnose.</source>
        <translation>Выберите полную, непересекающуюся группу видео из завершённой диагностики.</translation>
    </message>
    <message>
        <source>De extractieresultaten voldeden niet aan de verplichte veiligheidsstatus.</source>
        <translation>Результаты извлечения не соответствовали обязательному статусу безопасности.</translation>
    </message>
    <message>
        <source>Bevestig eerst dat de nieuwe BRAW bewust geen audio bevat.</source>
        <translation>Сначала подтвердите, что новый BRAW намеренно не содержит звука.</translation>
    </message>
    <message>
        <source>Maak eerst het exact gevalideerde framepakket voor deze groep.</source>
        <translation>Сначала создайте точно проверенный пакет кадров для этой группы.</translation>
    </message>
    <message>
        <source>Kies een gezond, compatibel BRAW-profiel voor containersynthese.</source>
        <translation>Выберите исправный совместимый профиль BRAW для синтеза контейнера.</translation>
    </message>
    <message>
        <source>De synthese-uitkomst voldeed niet aan de verplichte container-, index- of veiligheidscontroles.</source>
        <translation>Результат синтеза не прошёл обязательные проверки контейнера, индекса или безопасности.</translation>
    </message>
    <message>
        <source>Bevestig eerst de read-only SDK-decode van maximaal drie controleframes.</source>
        <translation>Сначала подтвердите декодирование SDK только для чтения не более трёх контрольных кадров.</translation>
    </message>
    <message>
        <source>Bouw en valideer eerst de video-only BRAW-container.</source>
        <translation>Сначала создайте и проверьте контейнер BRAW только с видео.</translation>
    </message>
    <message>
        <source>De SDK-validatie-uitkomst voldeed niet aan de verplichte veiligheidscontroles.</source>
        <translation>Результат проверки SDK не прошёл обязательные проверки безопасности.</translation>
    </message>
    <message>
        <source>De herstelde BRAW is niet vrijgegeven omdat de officiële SDK-eindcontrole faalde.</source>
        <translation>Восстановленный BRAW не выпущен, потому что официальная итоговая проверка SDK не пройдена.</translation>
    </message>
    <message>
        <source>Een watermerkpreview kan pas worden gemaakt nadat de herstelde BRAW de officiële SDK-controle heeft doorstaan.</source>
        <translation>Превью с водяным знаком можно создать только после того, как восстановленный BRAW прошёл официальную проверку SDK.</translation>
    </message>
    <message>
        <source>De preview-uitkomst voldeed niet aan de verplichte hash-, watermerk- of alleen-lezencontroles.</source>
        <translation>Результат превью не прошёл обязательные проверки хеша, водяного знака или режима только для чтения.</translation>
    </message>
    <message>
        <source>Het fysieke extractiebewijs, de vaste staginglocatie of de SHA-256 kwam niet meer exact overeen.</source>
        <translation>Доказательство физического извлечения, фиксированное место подготовки или SHA-256 больше не совпадали точно.</translation>
    </message>
    <message>
        <source>Deze schijf komt niet meer overeen met de vorige scan. Start een nieuwe scan om verder te gaan. Je oude resultaten blijven bewaard.</source>
        <translation>Этот диск больше не совпадает с предыдущим сканированием. Начните новое сканирование, чтобы продолжить. Ваши прежние результаты сохраняются.</translation>
    </message>
    <message>
        <source>Het audio-profiel van de gezonde referentie voldeed niet aan het read-only veiligheidscontract.</source>
        <translation>Звуковой профиль исправного образца не соответствовал контракту безопасности только для чтения.</translation>
    </message>
    <message>
        <source>De schijf veranderde tijdens de veiligheidscontrole. Sluit hem opnieuw aan en probeer nogmaals.</source>
        <translation>Диск изменился во время проверки безопасности. Подключите его заново и повторите попытку.</translation>
    </message>
    <message>
        <source>De schijf kon niet veilig worden ontkoppeld. Sluit vensters van je bestandsbeheer en apps die de schijf gebruiken en probeer opnieuw.</source>
        <translation>Не удалось безопасно отключить диск. Закройте окна файлового менеджера и приложения, использующие диск, и повторите попытку.</translation>
    </message>
    <message>
        <source>Er draait al een scan voor deze schijf.</source>
        <translation>Сканирование этого диска уже выполняется.</translation>
    </message>
    <message>
        <source>De beveiligde opslag voor het scanrapport kon niet worden voorbereid.</source>
        <translation>Не удалось подготовить защищённое хранилище для отчёта о сканировании.</translation>
    </message>
    <message>
        <source>De installatiecontrole van Reelkeep mislukte. Installeer de nieuwste app-build opnieuw.</source>
        <translation>Проверка установки Reelkeep не пройдена. Установите последнюю сборку приложения заново.</translation>
    </message>
    <message>
        <source>De veilige fysieke scan kon niet worden gestart.</source>
        <translation>Не удалось запустить безопасное физическое сканирование.</translation>
    </message>
    <message>
        <source>De systeemhelper is geregistreerd en ingeschakeld.</source>
        <translation>Системный помощник зарегистрирован и включён.</translation>
    </message>
    <message>
        <source>De systeemhelper kon nog niet worden geactiveerd.</source>
        <translation>Системный помощник пока не удалось активировать.</translation>
    </message>
    <message>
        <source>Detectie mislukt: %@</source>
        <translation>Обнаружение не удалось: %@</translation>
    </message>
    <message>
        <source>Schijfdetectie is mislukt: %@</source>
        <translation>Не удалось обнаружить диски: %@</translation>
    </message>
    <message>
        <source>Detectie geslaagd: %@ externe fysieke schijf gevonden.</source>
        <translation>Обнаружение выполнено: найдено внешних физических дисков: %@.</translation>
    </message>
    <message>
        <source>Schijfcontrole is mislukt: %@</source>
        <translation>Проверка диска не удалась: %@</translation>
    </message>
    <message>
        <source>%@ is veilig ontdekt en automatisch geselecteerd; er zijn geen mediabytes geopend.</source>
        <translation>%@ безопасно обнаружен и выбран автоматически; ни один байт носителя не открыт.</translation>
    </message>
    <message>
        <source>%@ is veilig ontdekt; kies hem hieronder als je hem wilt scannen. Er zijn geen mediabytes geopend.</source>
        <translation>%@ безопасно обнаружен; выберите его ниже, если хотите его сканировать. Ни один байт носителя не открыт.</translation>
    </message>
    <message>
        <source>Detectie geslaagd: %@ externe fysieke schijven gevonden.</source>
        <translation>Обнаружение выполнено: найдено внешних физических дисков: %@.</translation>
    </message>
    <message>
        <source>%@ externe fysieke schijven veilig ontdekt; kies hieronder de juiste schijf. Er zijn geen mediabytes geopend.</source>
        <translation>Безопасно обнаружено внешних физических дисков: %@; выберите ниже нужный диск. Ни один байт носителя не открыт.</translation>
    </message>
    <message>
        <source>%@ geselecteerd op basis van een stabiele schijfidentiteit.</source>
        <translation>%@ выбран по стабильной идентичности диска.</translation>
    </message>
    <message>
        <source>Kies eerst een fysieke schijf.</source>
        <translation>Сначала выберите физический диск.</translation>
    </message>
    <message>
        <source>De root-helper heeft de fysieke schijf uitsluitend-lezen geopend en direct weer gesloten; er zijn nul mediabytes gelezen en nul bronwrites uitgevoerd.</source>
        <translation>Помощник с правами root открыл физический диск только для чтения и сразу закрыл его; прочитано ноль байт носителя, выполнено ноль записей на источник.</translation>
    </message>
    <message>
        <source>Schijf is ontkoppeld en klaar voor een toekomstige read-only helper-scan.</source>
        <translation>Диск отмонтирован и готов к будущему сканированию помощником только для чтения.</translation>
    </message>
    <message>
        <source>Schijf klopt, maar is nog gekoppeld. De toekomstige helper ontkoppelt hem vlak voor de scan.</source>
        <translation>Диск совпадает, но ещё смонтирован. Помощник отмонтирует его непосредственно перед сканированием.</translation>
    </message>
    <message>
        <source>De geselecteerde schijf is niet meer aangesloten.</source>
        <translation>Выбранный диск больше не подключён.</translation>
    </message>
    <message>
        <source>De schijf is veilig gecontroleerd, maar nog niet klaar voor direct openen.</source>
        <translation>Диск безопасно проверен, но ещё не готов к прямому открытию.</translation>
    </message>
    <message>
        <source>De schijf kon niet worden beschermd. Koppel hem niet aan in je bestandsbeheer.</source>
        <translation>Не удалось защитить диск. Не подключайте его в файловом менеджере.</translation>
    </message>
    <message>
        <source>Een volume op deze schijf is in gebruik en kon niet alleen-lezen worden gemaakt. Sluit bestanden en vensters van deze schijf en kies Vernieuw.</source>
        <translation>Том на этом диске используется, и его не удалось сделать доступным только для чтения. Закройте файлы и окна этого диска и выберите «Обновить».</translation>
    </message>
    <message>
        <source>Deze schijf heeft geen herkenbaar volume. Koppel hem niet aan in je bestandsbeheer; Reelkeep leest hem rechtstreeks.</source>
        <translation>На этом диске нет распознаваемого тома. Не подключайте его в файловом менеджере; Reelkeep читает его напрямую.</translation>
    </message>
    <message>
        <source>Een benodigd blok voor deze video is veranderd sinds de scan. Deze video is niet uitgelezen. Je kunt andere video's proberen; de scan blijft bewaard.</source>
        <translation>Блок, нужный этому видео, изменился после сканирования. Это видео не прочитано. Можно попробовать другие видео; сканирование сохранено.</translation>
    </message>
    <message>
        <source>De opgeslagen blokcontrole is onvolledig of ongeldig. Start een nieuwe scan om deze video veilig uit te lezen; de oude scan blijft bewaard.</source>
        <translation>Сохранённая проверка блоков неполна или недействительна. Запустите новое сканирование, чтобы безопасно прочитать это видео; старое сканирование сохранено.</translation>
    </message>
    <message>
        <source>Automatisch voorbeeld uitgesteld: de schijfsessie is onderbroken. Er is geen nieuwe volledige schijfcontrole gestart.</source>
        <translation>Автоматический предпросмотр отложен: сеанс диска прерван. Новая полная проверка диска не запускалась.</translation>
    </message>
    <message>
        <source>Het oude scanrapport bevat onvoldoende gegevens voor een begrensd voorbeeld. De scan blijft behouden.</source>
        <translation>В старом отчёте сканирования недостаточно данных для ограниченного предпросмотра. Сканирование сохранено.</translation>
    </message>
    <message>
        <source>De bron is niet bereikbaar. Sluit dezelfde schijf opnieuw aan en probeer nogmaals; de scan is behouden.</source>
        <translation>Источник недоступен. Подключите тот же диск снова и повторите попытку; сканирование сохранено.</translation>
    </message>
    <message>
        <source>De systeemhelper heeft geen toegang tot de bron. Controleer de systeemtoegang en probeer opnieuw.</source>
        <translation>У системного помощника нет доступа к источнику. Проверьте системный доступ и повторите попытку.</translation>
    </message>
    <message>
        <source>Er is onvoldoende tijdelijke opslagruimte. Maak ruimte vrij op de werkschijf en probeer opnieuw.</source>
        <translation>Недостаточно места для временного хранения. Освободите место на рабочем диске и повторите попытку.</translation>
    </message>
    <message>
        <source>Het scancheckpoint kan niet worden gelezen met deze engine. Werk de app en systeemhelper samen bij; de scan is behouden.</source>
        <translation>Контрольную точку сканирования нельзя прочитать этим движком. Обновите приложение и системный помощник вместе; сканирование сохранено.</translation>
    </message>
    <message>
        <source>De opnieuw aangesloten bron kon niet worden bevestigd. Controleer of dezelfde schijf is aangesloten en probeer opnieuw; de scan is behouden.</source>
        <translation>Не удалось подтвердить повторно подключённый источник. Проверьте, что подключён тот же диск, и повторите попытку; сканирование сохранено.</translation>
    </message>
    <message>
        <source>Deze scan heeft zijn grens voor mogelijke beelden bereikt. De resultaten zijn bewaard, maar de voorbereiding kan dit onvolledige rapport niet gebruiken. Opnieuw voorbereiden lost dit niet op.</source>
        <translation>Это сканирование достигло предела возможных кадров. Результаты сохранены, но подготовка не может использовать этот неполный отчёт. Повторная подготовка этого не исправит.</translation>
    </message>
    <message>
        <source>De herstelcatalogus kon niet worden opgebouwd uit het scanrapport.</source>
        <translation>Не удалось построить каталог восстановления по отчёту сканирования.</translation>
    </message>
    <message>
        <source>Het extractierapport ontbreekt of kan niet worden gelezen.</source>
        <translation>Отчёт об извлечении отсутствует или не читается.</translation>
    </message>
    <message>
        <source>De tijdelijke voorbeeldbestanden konden niet aan de app worden overgedragen.</source>
        <translation>Не удалось передать временные файлы предпросмотра приложению.</translation>
    </message>
    <message>
        <source>De systeemhelper heeft het extractierapport of de tijdelijke bestanden afgekeurd.</source>
        <translation>Системный помощник отклонил отчёт об извлечении или временные файлы.</translation>
    </message>
    <message>
        <source>De scanengine kon de geselecteerde beelden niet uitlezen of valideren.</source>
        <translation>Движок сканирования не смог прочитать или проверить выбранные кадры.</translation>
    </message>
    <message>
        <source>De systeemhelper kon de extractie niet starten.</source>
        <translation>Системный помощник не смог начать извлечение.</translation>
    </message>
    <message>
        <source>De extractie is niet voltooid. De bron is niet gewijzigd.</source>
        <translation>Извлечение не завершено. Источник не изменён.</translation>
    </message>
    <message>
        <source>Schijfsessie beveiligen; even wachten tot het systeem de schijf vrijgeeft…</source>
        <translation>Защита сеанса диска; ожидание, пока система освободит диск…</translation>
    </message>
    <message>
        <source>Herstelcatalogus opbouwen uit het scanrapport…</source>
        <translation>Построение каталога восстановления по отчёту сканирования…</translation>
    </message>
    <message>
        <source>Schijf controleren. Volgende voorbeelden gebruiken deze controle zolang de schijfsessie geldig blijft.</source>
        <translation>Проверка диска. Следующие предпросмотры используют эту проверку, пока сеанс диска остаётся действительным.</translation>
    </message>
    <message>
        <source>Bewaard scanrapport controleren…</source>
        <translation>Проверка сохранённого отчёта сканирования…</translation>
    </message>
    <message>
        <source>Bewaard scanrapport lezen…</source>
        <translation>Чтение сохранённого отчёта сканирования…</translation>
    </message>
    <message>
        <source>Gevonden videogegevens indexeren…</source>
        <translation>Индексирование найденных видеоданных…</translation>
    </message>
    <message>
        <source>Alleen de benodigde videoblokken controleren en beelden lezen…</source>
        <translation>Проверка только нужных видеоблоков и чтение кадров…</translation>
    </message>
    <message>
        <source>Extractie voorbereiden…</source>
        <translation>Подготовка извлечения…</translation>
    </message>
    <message>
        <source>De schijf komt niet meer overeen met de opgeslagen scan waarop deze zoekactie voortbouwde. Die oude scan blijft bewaard, maar kan niet worden uitgebreid. Start een nieuwe scan van deze schijf.</source>
        <translation>Диск больше не соответствует сохранённому сканированию, на котором основывался этот поиск. Старое сканирование сохранено, но его нельзя продолжить. Запустите новое сканирование этого диска.</translation>
    </message>
    <message>
        <source>De verbinding met de schijf is weggevallen. Sluit dezelfde schijf opnieuw aan en hervat; het gelezen deel blijft bewaard.</source>
        <translation>Соединение с диском потеряно. Подключите тот же диск снова и продолжите; прочитанная часть сохранена.</translation>
    </message>
    <message>
        <source>Er is te weinig vrije ruimte op de interne schijf. Maak ruimte vrij en hervat.</source>
        <translation>На внутреннем диске слишком мало свободного места. Освободите место и продолжите.</translation>
    </message>
    <message>
        <source>De systeemhelper heeft geen toegang tot de schijf. Controleer de systeemtoegang en probeer opnieuw.</source>
        <translation>У системного помощника нет доступа к диску. Проверьте системный доступ и повторите попытку.</translation>
    </message>
    <message>
        <source>De vorige zoekopdracht is mislukt. Probeer het opnieuw.</source>
        <translation>Предыдущий поиск завершился ошибкой. Повторите попытку.</translation>
    </message>
    <message>
        <source>Dit referentiebestand gebruikt variabele beeldtiming die nog niet wordt ondersteund. Kies een intact BRAW-referentiebestand met constante beeldtiming van dezelfde camera.</source>
        <translation>Этот эталонный файл использует переменную синхронизацию кадров, которая пока не поддерживается. Выберите целый эталонный файл BRAW с постоянной синхронизацией кадров с той же камеры.</translation>
    </message>
    <message>
        <source>Geen intacte video met dezelfde beeldgrootte (%@ × %@) gevonden om de container van te lenen.</source>
        <translation>Не найдено целое видео с тем же размером кадра (%@ × %@), чтобы позаимствовать у него контейнер.</translation>
    </message>
    <message>
        <source>Annuleren…</source>
        <translation>Отмена…</translation>
    </message>
    <message>
        <source>%@ · %@ videogroep · %@</source>
        <translation>%@ · %@ группа видео · %@</translation>
    </message>
    <message>
        <source>%@ · %@ videogroepen · %@</source>
        <translation>%@ · %@ групп видео · %@</translation>
    </message>
    <message>
        <source>Sluit nu geen schijf aan: Reelkeep bereikt de systeemhelper niet en weet niet of een nieuwe schijf alleen-lezen wordt geopend. Een schijf die al alleen-lezen is geopend blijft dat tot je hem loskoppelt.</source>
        <translation>Не подключайте сейчас диск: Reelkeep не может связаться с системным помощником и не знает, откроется ли новый диск только для чтения. Диск, уже открытый только для чтения, останется таким, пока вы его не отключите.</translation>
    </message>
    <message>
        <source>De systeemhelper start. Wacht even met aansluiten.</source>
        <translation>Системный помощник запускается. Подождите немного с подключением.</translation>
    </message>
    <message>
        <source>Wacht even met aansluiten: Reelkeep zet het alleen-lezen openen van schijven aan.</source>
        <translation>Подождите немного с подключением: Reelkeep включает открытие дисков только для чтения.</translation>
    </message>
    <message>
        <source>Nog geen bescherming</source>
        <translation>Защиты пока нет</translation>
    </message>
    <message>
        <source>Bescherming niet bevestigd</source>
        <translation>Защита не подтверждена</translation>
    </message>
    <message>
        <source>Schijf niet beschermd</source>
        <translation>Диск не защищён</translation>
    </message>
    <message>
        <source>Bron alleen-lezen</source>
        <translation>Источник только для чтения</translation>
    </message>
    <message>
        <source>Sluit de oorspronkelijke schijf opnieuw aan.</source>
        <translation>Подключите исходный диск снова.</translation>
    </message>
    <message>
        <source>De doelschijf kon niet veilig worden vastgesteld.</source>
        <translation>Не удалось надёжно определить целевой диск.</translation>
    </message>
    <message>
        <source>De selectie is te groot.</source>
        <translation>Выбрано слишком много.</translation>
    </message>
    <message>
        <source>Vrije ruimte kon niet worden gecontroleerd.</source>
        <translation>Не удалось проверить свободное место.</translation>
    </message>
    <message>
        <source>Naar deze schijf kan niet worden geschreven: hij is alleen-lezen geopend. Beschermt Reelkeep hem als herstelschijf, kies hem dan op het eerste scherm, kies ‘Klaar met deze schijf’ en sluit hem opnieuw aan.</source>
        <translation>На этот диск нельзя записывать: он открыт только для чтения. Если Reelkeep защищает его как диск восстановления, выберите его на первом экране, выберите ‘Готово с этим диском’ и подключите его снова.</translation>
    </message>
    <message>
        <source>Kies een map op een andere schijf.</source>
        <translation>Выберите папку на другом диске.</translation>
    </message>
    <message>
        <source>Er is geen werkmap ingesteld, dus de uitvoermap kan niet worden gebruikt. Kies in Instellingen een werkmap.</source>
        <translation>Рабочая папка не задана, поэтому папку вывода использовать нельзя. Выберите рабочую папку в настройках.</translation>
    </message>
    <message>
        <source>Onvoldoende vrije ruimte op de doelschijf: %@ nodig, %@ vrij.</source>
        <translation>Недостаточно свободного места на целевом диске: нужно %@, свободно %@.</translation>
    </message>
    <message>
        <source>Onvoldoende vrije ruimte op de schijf van de werkmap: %@ nodig, %@ vrij. Maak ruimte vrij of kies in Instellingen een andere werkmap.</source>
        <translation>Недостаточно свободного места на диске рабочей папки: нужно %@, свободно %@. Освободите место или выберите другую рабочую папку в настройках.</translation>
    </message>
    <message>
        <source>Onvoldoende vrije ruimte op de systeemschijf van deze computer: Reelkeep heeft daar tijdelijk %@ nodig en er is %@ vrij. Maak ruimte vrij of exporteer minder tegelijk.</source>
        <translation>Недостаточно свободного места на системном диске этого компьютера: Reelkeep временно нужно %@, а свободно %@. Освободите место или экспортируйте меньше за раз.</translation>
    </message>
    <message>
        <source>Fysieke extractiestatus kon niet worden vernieuwd: %@</source>
        <translation>Не удалось обновить состояние физического извлечения: %@</translation>
    </message>
    <message>
        <source>De exacte frame-extractie is klaar en gehasht. De volgende stap maakt hiervan een valide BRAW-container en preview.</source>
        <translation>Точное извлечение кадров завершено и хешировано. Следующий шаг создаст из него корректный контейнер BRAW и превью.</translation>
    </message>
    <message>
        <source>Fysieke extractiestatus kon niet worden gelezen: %@</source>
        <translation>Не удалось прочитать состояние физических извлечений: %@</translation>
    </message>
    <message>
        <source>Fysieke videogroep #%@ is gekozen en kan nu uitsluitend-lezen worden geëxtraheerd.</source>
        <translation>Физическая видеогруппа №%@ выбрана, теперь её можно извлечь только для чтения.</translation>
    </message>
    <message>
        <source>Kies eerst één gevonden videogroep.</source>
        <translation>Сначала выберите одну из найденных видеогрупп.</translation>
    </message>
    <message>
        <source>Groep #%@ wordt nu opnieuw gevalideerd en exact uitgelezen. Dit bewijsbestand is nog geen afspeelbare BRAW.</source>
        <translation>Группа №%@ сейчас повторно проверяется и точно считывается. Этот файл доказательств ещё не является воспроизводимым BRAW.</translation>
    </message>
    <message>
        <source>De fysieke extractie kon niet starten: %@</source>
        <translation>Не удалось запустить физическое извлечение: %@</translation>
    </message>
    <message>
        <source>Fysieke scanstatus kon niet worden vernieuwd: %@</source>
        <translation>Не удалось обновить состояние физического сканирования: %@</translation>
    </message>
    <message>
        <source>Kies eerst de fysieke schijf die je wilt scannen.</source>
        <translation>Сначала выберите физический диск, который хотите сканировать.</translation>
    </message>
    <message>
        <source>De automatische veiligheidscontrole van de schijf is niet geslaagd.</source>
        <translation>Автоматическая проверка безопасности диска не пройдена.</translation>
    </message>
    <message>
        <source>Controleer de geselecteerde fysieke schijf vlak vóór de scan.</source>
        <translation>Проверьте выбранный физический диск непосредственно перед сканированием.</translation>
    </message>
    <message>
        <source>De fysieke read-only scan is gestart. De schijf blijft ontkoppeld; checkpoint en rapport staan in beveiligde systeemopslag.</source>
        <translation>Физическое сканирование только для чтения запущено. Диск остаётся отключённым; контрольная точка и отчёт хранятся в защищённом системном хранилище.</translation>
    </message>
    <message>
        <source>De fysieke scan kon niet starten: %@</source>
        <translation>Не удалось запустить физическое сканирование: %@</translation>
    </message>
    <message>
        <source>Fysieke scanstatus kon niet worden gelezen: %@</source>
        <translation>Не удалось прочитать состояние физических сканирований: %@</translation>
    </message>
    <message>
        <source>Annuleren is mislukt: %@</source>
        <translation>Не удалось отменить: %@</translation>
    </message>
    <message>
        <source>Hervatten is mislukt: %@</source>
        <translation>Не удалось возобновить: %@</translation>
    </message>
    <message>
        <source>De scan is hervat vanaf het brongebonden checkpoint.</source>
        <translation>Сканирование возобновлено с контрольной точки, привязанной к источнику.</translation>
    </message>
    <message>
        <source>Jobs konden niet worden geladen: %@</source>
        <translation>Не удалось загрузить задания: %@</translation>
    </message>
    <message>
        <source>Kies eerst een bronbestand.</source>
        <translation>Сначала выберите исходный файл.</translation>
    </message>
    <message>
        <source>De werkmap is nog niet beschikbaar.</source>
        <translation>Рабочая папка пока недоступна.</translation>
    </message>
    <message>
        <source>Kies eerst de bron voordat je een werkmap kiest.</source>
        <translation>Выберите источник, прежде чем выбирать рабочую папку.</translation>
    </message>
    <message>
        <source>Job %@ is veilig aangemaakt.</source>
        <translation>Задание %@ безопасно создано.</translation>
    </message>
    <message>
        <source>Bestandsmachtiging kon niet worden bewaard: %@</source>
        <translation>Не удалось сохранить разрешение на файл: %@</translation>
    </message>
    <message>
        <source>Kies beschadigd BRAW-bestand</source>
        <translation>Выберите повреждённый файл BRAW</translation>
    </message>
    <message>
        <source>Kies forensische image</source>
        <translation>Выберите криминалистический образ</translation>
    </message>
    <message>
        <source>Kies optionele gezonde BRAW-referentie</source>
        <translation>Выберите исправный эталон BRAW (необязательно)</translation>
    </message>
    <message>
        <source>Audio van de gezonde referentie kon niet veilig worden geprofileerd: %@</source>
        <translation>Не удалось безопасно профилировать звук исправного эталона: %@</translation>
    </message>
    <message>
        <source>Kies bestaande Reelkeep-werkmap</source>
        <translation>Выберите существующую рабочую папку Reelkeep</translation>
    </message>
    <message>
        <source>Werkmapmachtiging kon niet worden bewaard: %@</source>
        <translation>Не удалось сохранить разрешение на рабочую папку: %@</translation>
    </message>
    <message>
        <source>Groep %@ is als exact framepakket geëxtraheerd.</source>
        <translation>Группа %@ извлечена как точный пакет кадров.</translation>
    </message>
    <message>
        <source>Video-only BRAW voor groep %@ is opgebouwd en structureel gevalideerd.</source>
        <translation>BRAW только с видео для группы %@ собран и структурно проверен.</translation>
    </message>
    <message>
        <source>De officiële Blackmagic RAW SDK decodeerde alle gekozen controleframes.</source>
        <translation>Официальный Blackmagic RAW SDK декодировал все выбранные контрольные кадры.</translation>
    </message>
    <message>
        <source>SDK-validatie is afgerond, maar minimaal één controleframe faalde.</source>
        <translation>Проверка SDK завершена, но как минимум один контрольный кадр не прошёл.</translation>
    </message>
    <message>
        <source>Watermerkpreview met %@ verspreide beelden is klaar.</source>
        <translation>Превью с водяным знаком из %@ равномерно распределённых кадров готово.</translation>
    </message>
    <message>
        <source>Diagnoserapport kon niet veilig worden geladen: %@</source>
        <translation>Не удалось безопасно загрузить отчёт диагностики: %@</translation>
    </message>
    <message>
        <source>De nieuwe BRAW is gevalideerd en de watermerkpreview staat klaar.</source>
        <translation>Новый BRAW проверен, превью с водяным знаком готово.</translation>
    </message>
    <message>
        <source>De nieuwe BRAW is structureel én met de officiële SDK gevalideerd.</source>
        <translation>Новый BRAW проверен структурно и официальным SDK.</translation>
    </message>
    <message>
        <source>Minimaal één SDK-controleframe kon niet betrouwbaar worden verwerkt.</source>
        <translation>Как минимум один контрольный кадр SDK не удалось надёжно обработать.</translation>
    </message>
    <message>
        <source>De nieuwe BRAW wacht op de officiële SDK-eindcontrole.</source>
        <translation>Новый BRAW ожидает финальной проверки официальным SDK.</translation>
    </message>
    <message>
        <source>Gevalideerde frames zijn verzameld; containeropbouw volgt.</source>
        <translation>Проверенные кадры собраны; далее — сборка контейнера.</translation>
    </message>
    <message>
        <source>Kies een gevonden videogroep en start het herstel.</source>
        <translation>Выберите найденную группу видео и запустите восстановление.</translation>
    </message>
    <message>
        <source>De scan is niet voltooid.</source>
        <translation>Сканирование не завершено.</translation>
    </message>
    <message>
        <source>Herstel voltooid: de nieuwe BRAW en watermerkpreview staan klaar.</source>
        <translation>Восстановление завершено: новый BRAW и превью с водяным знаком готовы.</translation>
    </message>
    <message>
        <source>Fysiek herstel stopte veilig: %@</source>
        <translation>Физическое восстановление безопасно остановлено: %@</translation>
    </message>
    <message>
        <source>De herstelmap is geen bestaande lokale map.</source>
        <translation>Папка восстановления не является существующей локальной папкой.</translation>
    </message>
    <message>
        <source>Groep #%@ is als video-only BRAW opgebouwd, door de officiële SDK gevalideerd en als watermerkpreview klaargezet.</source>
        <translation>Группа №%@ собрана как BRAW только с видео, проверена официальным SDK и подготовлена как предпросмотр с водяным знаком.</translation>
    </message>
    <message>
        <source>Onderbroken bij afsluiten. Je kunt het voorbeeld opnieuw proberen; de scan is behouden.</source>
        <translation>Прервано при выходе. Можно повторить предпросмотр; сканирование сохранено.</translation>
    </message>
    <message>
        <source>Vorige herstelpoging onderbroken. De scan en eerdere gecontroleerde uitvoer zijn behouden.</source>
        <translation>Предыдущее восстановление было прервано. Сканирование и ранее проверенные результаты сохранены.</translation>
    </message>
    <message>
        <source>Vorige selectie hersteld. Controleer de bestemming en ga verder.</source>
        <translation>Предыдущий выбор восстановлен. Проверьте место назначения и продолжайте.</translation>
    </message>
    <message>
        <source>De sessie blijft in het geheugen. Sluit de oorspronkelijke bron aan en kies een werkmap op een andere schijf om de voortgang te bewaren. %@</source>
        <translation>Сеанс остаётся в памяти. Подключите исходный источник и выберите рабочую папку на другом диске, чтобы сохранить прогресс. %@</translation>
    </message>
    <message>
        <source>De sessie is groter dan 4 MiB.</source>
        <translation>Сеанс больше 4 МиБ.</translation>
    </message>
    <message>
        <source>Niet alle vondsten konden worden geladen: %@</source>
        <translation>Не удалось загрузить все находки: %@</translation>
    </message>
    <message>
        <source>Er loopt nog een scan, voorbereiding of export. Wacht tot die klaar is of stop die eerst.</source>
        <translation>Ещё идёт сканирование, подготовка или экспорт. Дождитесь окончания или сначала остановите их.</translation>
    </message>
    <message>
        <source>De systeemhelper kon zijn gegevens niet verwijderen. Kies eerst ‘Systeemhelper bijwerken’ en probeer het opnieuw.</source>
        <translation>Системный помощник не смог удалить свои данные. Сначала выберите «Обновление системного помощника» и попробуйте снова.</translation>
    </message>
    <message>
        <source>De systeemhelper kon dit niet verwijderen: %@. Verwijder het zo nodig zelf, met beheerdersrechten.</source>
        <translation>Системный помощник не смог удалить: %@. При необходимости удалите это сами с правами администратора.</translation>
    </message>
    <message>
        <source>De systeemhelper kon zijn opgeslagen gegevens niet verwijderen. Verwijder ze zo nodig zelf, met beheerdersrechten.</source>
        <translation>Системный помощник не смог удалить сохранённые данные. При необходимости удалите их сами с правами администратора.</translation>
    </message>
    <message>
        <source>De systeemhelper staat uit en kon zijn opgeslagen gegevens niet verwijderen: %@. Zet hem aan en probeer het opnieuw, of verwijder het zelf met beheerdersrechten.</source>
        <translation>Системный помощник выключен и не смог удалить сохранённые данные: %@. Включите его и попробуйте снова или удалите их сами с правами администратора.</translation>
    </message>
    <message>
        <source>Niet alles in de gegevensmap kon worden verwijderd: %@.</source>
        <translation>Не всё в папке данных удалось удалить: %@.</translation>
    </message>
    <message>
        <source>Reelkeep kon niet naar de prullenmand. Verwijder %@ met beheerdersrechten of met het pakketbeheer van je systeem.</source>
        <translation>Не удалось переместить Reelkeep в корзину. Удалите %@ с правами администратора или через менеджер пакетов вашей системы.</translation>
    </message>
    <message>
        <source>Zoeken naar updates mislukte: de updateserver verwees naar een onveilig of ander adres.</source>
        <translation>Не удалось проверить обновления: сервер обновлений перенаправил на небезопасный или другой адрес.</translation>
    </message>
    <message>
        <source>Zoeken naar updates mislukte: het updatebericht is groter dan toegestaan.</source>
        <translation>Не удалось проверить обновления: сообщение об обновлении больше допустимого.</translation>
    </message>
    <message>
        <source>Zoeken naar updates mislukte: de updateserver is niet bereikbaar.</source>
        <translation>Не удалось проверить обновления: сервер обновлений недоступен.</translation>
    </message>
    <message>
        <source>De download van de update mislukte: de server verwees naar een onveilig of ander adres.</source>
        <translation>Не удалось загрузить обновление: сервер перенаправил на небезопасный или другой адрес.</translation>
    </message>
    <message>
        <source>De download van de update mislukte: het bestand is niet zo groot als aangekondigd. Er is niets bewaard.</source>
        <translation>Не удалось загрузить обновление: размер файла не совпадает с объявленным. Ничего не сохранено.</translation>
    </message>
    <message>
        <source>De download van de update mislukte: de controlesom van het bestand klopt niet. Er is niets bewaard.</source>
        <translation>Не удалось загрузить обновление: контрольная сумма файла не совпадает. Ничего не сохранено.</translation>
    </message>
    <message>
        <source>De download van de update mislukte: er kon niet in de downloadmap worden geschreven.</source>
        <translation>Не удалось загрузить обновление: не удалось записать в папку загрузок.</translation>
    </message>
    <message>
        <source>De download van de update mislukte: de server is niet bereikbaar. Er is niets bewaard.</source>
        <translation>Не удалось загрузить обновление: сервер недоступен. Ничего не сохранено.</translation>
    </message>
    <message>
        <source>Video %@: exacte beelden veilig uitlezen…</source>
        <translation>Видео %@: безопасное чтение точных кадров…</translation>
    </message>
    <message>
        <source>Video %@: exacte beelden veilig uitlezen… %@</source>
        <translation>Видео %@: безопасное чтение точных кадров… %@</translation>
    </message>
    <message>
        <source>Eerder beschikbaar voorbeeld staat niet meer in de cache. Maak het opnieuw met de bewaarde scan.</source>
        <translation>Ранее созданного предпросмотра больше нет в кэше. Создайте его заново по сохранённому сканированию.</translation>
    </message>
    <message>
        <source>De controle van de beelden is gestopt.</source>
        <translation>Проверка кадров остановлена.</translation>
    </message>
    <message>
        <source>Video %@: alle beelden controleren (%@ van %@)…</source>
        <translation>Видео %@: проверка всех кадров (%@ из %@)…</translation>
    </message>
    <message>
        <source>Het bestand kon niet worden bewaard omdat de bestandsnaam ongeldig is.</source>
        <translation>Не удалось сохранить файл, так как имя файла недопустимо.</translation>
    </message>
    <message>
        <source>Het bestand kon niet worden bewaard.</source>
        <translation>Не удалось сохранить файл.</translation>
    </message>
    <message>
        <source>Voorbeeld kon niet worden gelezen.</source>
        <translation>Не удалось прочитать предпросмотр.</translation>
    </message>
    <message>
        <source>STEEKPROEVEN · GEEN DOORLOPENDE VIDEO</source>
        <translation>ВЫБОРОЧНЫЕ КАДРЫ · НЕ НЕПРЕРЫВНОЕ ВИДЕО</translation>
    </message>
    <message>
        <source>Je keuze kon niet worden bewaard. Controleer de vrije ruimte op deze computer.</source>
        <translation>Не удалось сохранить ваш выбор. Проверьте свободное место на этом компьютере.</translation>
    </message>
    <message>
        <source>Je eerdere keuze kon niet worden gelezen. Kies de delen die je wilt bewaren opnieuw.</source>
        <translation>Не удалось прочитать ваш прежний выбор. Выберите нужные части заново.</translation>
    </message>
    <message>
        <source>Dit deel is voorbereid door een eerdere versie van Reelkeep en kan niet worden geëxporteerd. Bereid je beelden opnieuw voor om het te kiezen.</source>
        <translation>Эта часть подготовлена более ранней версией Reelkeep и не может быть экспортирована. Подготовьте материал заново, чтобы выбрать её.</translation>
    </message>
    <message>
        <source>Dit deel wordt bijgewerkt door de voorbereiding. Kies het zo meteen opnieuw.</source>
        <translation>Эта часть сейчас обновляется подготовкой. Выберите её снова через мгновение.</translation>
    </message>
    <message>
        <source>Je scan is bewaard. Bereid scènes voor vanuit de beeldposities die erin staan.</source>
        <translation>Сканирование сохранено. Подготовьте сцены по найденным в нём позициям кадров.</translation>
    </message>
    <message>
        <source>Het voorbereiden is onderbroken. Ga verder om de bewaarde beelden opnieuw te gebruiken.</source>
        <translation>Подготовка прервана. Продолжите, чтобы снова использовать сохранённые кадры.</translation>
    </message>
    <message>
        <source>De voortgang kon niet worden bewaard: %@</source>
        <translation>Не удалось сохранить ход работы: %@</translation>
    </message>
    <message>
        <source>Voorbereiden gepauzeerd. Je bewaarde beelden worden opnieuw gebruikt als je verdergaat.</source>
        <translation>Подготовка приостановлена. Сохранённые кадры будут снова использованы, когда вы продолжите.</translation>
    </message>
    <message>
        <source>Gepauzeerd: je schijf is niet beschikbaar. Ze is losgekoppeld, of de computer is in slaap gegaan. Het voorbereiden gaat vanzelf verder als de schijf terug is.</source>
        <translation>Приостановлено: диск недоступен. Он отключён, или компьютер перешёл в режим сна. Подготовка продолжится сама, когда диск вернётся.</translation>
    </message>
    <message>
        <source>Je keuze kon niet worden bewaard: %@</source>
        <translation>Не удалось сохранить ваш выбор: %@</translation>
    </message>
    <message>
        <source>Beelden ophalen mislukt: %@</source>
        <translation>Не удалось получить кадры: %@</translation>
    </message>
    <message>
        <source>De beelden konden niet van de schijf worden gelezen.</source>
        <translation>Не удалось прочитать кадры с диска.</translation>
    </message>
    <message>
        <source>Toon beelden</source>
        <translation>Показать кадры</translation>
    </message>
    <message>
        <source>Beelden ophalen…</source>
        <translation>Получение кадров…</translation>
    </message>
    <message>
        <source>Veilig lokaal herstel</source>
        <translation>Безопасное локальное восстановление</translation>
    </message>
    <message>
        <source>Je bron blijft ongewijzigd</source>
        <translation>Источник остаётся неизменным</translation>
    </message>
    <message>
        <source>Beveiligd</source>
        <translation>Защищено</translation>
    </message>
    <message>
        <source>Audio van gezonde referentie controleren…</source>
        <translation>Проверка звука исправного эталона…</translation>
    </message>
    <message>
        <source>Audio-profiel bevestigd: %@ kanalen · %@-bit PCM · %@ Hz</source>
        <translation>Аудиопрофиль подтверждён: каналов: %@ · %@-бит PCM · %@ Гц</translation>
    </message>
    <message>
        <source>Dit bevestigt alleen de referentieparameters. Audio op de beschadigde schijf moet nog apart op eigendom, continuïteit en synchronisatie worden bewezen.</source>
        <translation>Это подтверждает только параметры эталона. Звук на повреждённом диске ещё нужно отдельно проверить на принадлежность, непрерывность и синхронизацию.</translation>
    </message>
    <message>
        <source>Referentie-audio is niet geschikt voor de huidige PCM24-analyse.</source>
        <translation>Звук эталона не подходит для текущего анализа PCM24.</translation>
    </message>
    <message>
        <source>Ontkoppeld</source>
        <translation>Отключён</translation>
    </message>
    <message>
        <source>Nog gekoppeld</source>
        <translation>Ещё подключён</translation>
    </message>
    <message>
        <source>Geselecteerd</source>
        <translation>Выбран</translation>
    </message>
    <message>
        <source>Selecteer deze schijf als bron voor een read-only scan.</source>
        <translation>Выберите этот диск источником для сканирования только для чтения.</translation>
    </message>
    <message>
        <source>vereist</source>
        <translation>обязательно</translation>
    </message>
    <message>
        <source>Niet geselecteerd</source>
        <translation>Не выбрано</translation>
    </message>
    <message>
        <source>Kies…</source>
        <translation>Выбрать…</translation>
    </message>
    <message>
        <source>Geen werkmap beschikbaar</source>
        <translation>Рабочая папка недоступна</translation>
    </message>
    <message>
        <source>Niet geladen</source>
        <translation>Не загружено</translation>
    </message>
    <message>
        <source>Niet geregistreerd</source>
        <translation>Не зарегистрирован</translation>
    </message>
    <message>
        <source>Ingeschakeld</source>
        <translation>Включён</translation>
    </message>
    <message>
        <source>Goedkeuring vereist</source>
        <translation>Требуется одобрение</translation>
    </message>
    <message>
        <source>Registratie nodig</source>
        <translation>Нужна регистрация</translation>
    </message>
    <message>
        <source>Hulp nodig? Schrijf naar %@</source>
        <translation>Нужна помощь? Напишите на %@</translation>
    </message>
    <message>
        <source>Instellingen</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Over Reelkeep</source>
        <translation>О Reelkeep</translation>
    </message>
    <message>
        <source>Reelkeep Help</source>
        <translation>Справка Reelkeep</translation>
    </message>
    <message>
        <source>De resultaten van de scan worden nog geladen. Ga verder met voorbereiden als dat klaar is.</source>
        <translation>Результаты сканирования ещё загружаются. Продолжите подготовку, когда загрузка завершится.</translation>
    </message>
    <message>
        <source>Niet alle groepen van de scan konden worden geladen. Ga verder met voorbereiden om het opnieuw te proberen; een nieuwe scan is niet nodig.</source>
        <translation>Не удалось загрузить все группы сканирования. Продолжите подготовку, чтобы попробовать снова; новое сканирование не нужно.</translation>
    </message>
    <message>
        <source>Het voorbereiden staat op pauze. Je bewaarde beelden worden weer gebruikt als je verdergaat.</source>
        <translation>Подготовка приостановлена. Сохранённые кадры будут снова использованы, когда вы продолжите.</translation>
    </message>
    <message>
        <source>Je gekozen opnamen zijn voorbereid. Kies meer opnamen, of bereid alle beelden voor.</source>
        <translation>Выбранные записи подготовлены. Выберите другие записи или подготовьте весь материал.</translation>
    </message>
    <message>
        <source>Er zijn geen afspeelbare delen voorbereid. Je scan is bewaard; bekijk de details hieronder.</source>
        <translation>Не подготовлено ни одной воспроизводимой части. Сканирование сохранено; подробности ниже.</translation>
    </message>
    <message>
        <source>Je delen zijn klaar. Kies de momenten die je wilt bewaren.</source>
        <translation>Ваши части готовы. Выберите моменты, которые хотите сохранить.</translation>
    </message>
    <message>
        <source>De delen zijn klaar om te bekijken. Sommige opnamen hebben aandacht nodig; zie de details hieronder.</source>
        <translation>Части готовы к просмотру. Некоторым записям нужно внимание; подробности ниже.</translation>
    </message>
    <message>
        <source>Opname %@: %@</source>
        <translation>Запись %@: %@</translation>
    </message>
    <message>
        <source>Oude bestandsmachtigingen konden niet worden hersteld; fysieke-schijfdetectie gaat wel door.</source>
        <translation>Не удалось восстановить прежние разрешения на файлы; обнаружение физических дисков продолжается.</translation>
    </message>
    <message>
        <source>Een eerder gekozen map is nu niet bereikbaar, bijvoorbeeld op een schijf die niet is aangesloten. Tot die er weer is gebruikt Reelkeep de standaardmappen.</source>
        <translation>Ранее выбранная папка сейчас недоступна, например, она на неподключённом диске. Пока она не появится снова, Reelkeep использует стандартные папки.</translation>
    </message>
    <message>
        <source>De standaardwerkmap kon niet worden voorbereid: %@</source>
        <translation>Не удалось подготовить стандартную рабочую папку: %@</translation>
    </message>
    <message>
        <source>De systeemhelper is bijgewerkt. Je bestaande scans blijven bewaard.</source>
        <translation>Системный помощник обновлён. Ваши сканирования сохранятся.</translation>
    </message>
    <message>
        <source>Diagnostiek bewaren</source>
        <translation>Сохранить диагностику</translation>
    </message>
    <message>
        <source>Deze scan kon niet worden verwijderd: %@</source>
        <translation>Не удалось удалить это сканирование: %@</translation>
    </message>
    <message>
        <source>Deze scan kon niet worden verwijderd; er wordt nog aan gewerkt.</source>
        <translation>Не удалось удалить это сканирование: с ним ещё идёт работа.</translation>
    </message>
    <message>
        <source>Scan verwijderd; %@ vrijgemaakt. De schijf zelf is niet gewijzigd.</source>
        <translation>Сканирование удалено; освобождено %@. Сам диск не изменён.</translation>
    </message>
    <message>
        <source>Het voorbeeld kon niet starten. Controleer de bron en de voltooide scan en probeer opnieuw.</source>
        <translation>Не удалось запустить предпросмотр. Проверьте источник и завершённое сканирование и повторите попытку.</translation>
    </message>
    <message>
        <source>De werkmap van Reelkeep is niet beschikbaar.</source>
        <translation>Рабочая папка Reelkeep недоступна.</translation>
    </message>
    <message>
        <source>Voorbeeld mislukt: %@</source>
        <translation>Ошибка предпросмотра: %@</translation>
    </message>
    <message>
        <source>Voorbeeld geannuleerd.</source>
        <translation>Предпросмотр отменён.</translation>
    </message>
    <message>
        <source>Video %@: voorbeeld opbouwen met profiel %@…</source>
        <translation>Видео %@: создание предпросмотра с профилем %@…</translation>
    </message>
    <message>
        <source>De opgebouwde BRAW bevat niet exact de gevonden beelden.</source>
        <translation>Собранный BRAW содержит не в точности найденные кадры.</translation>
    </message>
    <message>
        <source>Een deel van de voorbeeldbeelden is beschikbaar. Probeer opnieuw voor de ontbrekende beelden.</source>
        <translation>Часть кадров предпросмотра доступна. Повторите попытку для недостающих кадров.</translation>
    </message>
    <message>
        <source>Stoppen is niet bevestigd. De achtergrondopdracht kan nog actief zijn.</source>
        <translation>Остановка не подтверждена. Фоновая задача может всё ещё выполняться.</translation>
    </message>
    <message>
        <source>Automatisch voorbeeld overgeslagen om opslag te begrenzen. Je kunt het later zelf starten.</source>
        <translation>Автоматический предпросмотр пропущен, чтобы ограничить объём хранилища. Вы можете запустить его позже сами.</translation>
    </message>
    <message>
        <source>Achtergrondopdracht stoppen…</source>
        <translation>Остановка фоновой задачи…</translation>
    </message>
    <message>
        <source>Video %@: nieuwe BRAW opbouwen met profiel %@…</source>
        <translation>Видео %@: создание нового BRAW по профилю %@…</translation>
    </message>
    <message>
        <source>%@ van de %@ beelden konden niet volledig worden gedecodeerd. Het controlerapport is bewaard in %@.</source>
        <translation>Не удалось полностью декодировать %@ из %@ кадров. Отчёт проверки сохранён в %@.</translation>
    </message>
    <message>
        <source>Herstel mislukt: %@</source>
        <translation>Восстановление не удалось: %@</translation>
    </message>
    <message>
        <source>Video %@: opslaan in %@…</source>
        <translation>Видео %@: сохранение в %@…</translation>
    </message>
    <message>
        <source>Alle %@ beelden gedecodeerd. Zonder audio; timing en kleur komen uit referentieprofiel %@. Beeldinhoud en opnamevolgorde zijn niet bevestigd.</source>
        <translation>Все %@ кадров декодированы. Без звука; тайминг и цвет взяты из эталонного профиля %@. Содержимое изображения и порядок записи не подтверждены.</translation>
    </message>
    <message>
        <source>Kies eerst minimaal één video of bestand om te herstellen.</source>
        <translation>Сначала выберите хотя бы одно видео или файл для восстановления.</translation>
    </message>
    <message>
        <source>Blackmagic RAW is niet herbouwd: %@</source>
        <translation>Blackmagic RAW не восстановлен: %@</translation>
    </message>
    <message>
        <source>Je Blackmagic RAW-opnamen worden herbouwd…</source>
        <translation>Ваши записи Blackmagic RAW восстанавливаются…</translation>
    </message>
    <message>
        <source>Controleer je herstelresultaten.</source>
        <translation>Проверьте результаты восстановления.</translation>
    </message>
    <message>
        <source>Er is niets teruggehaald.</source>
        <translation>Ничего не восстановлено.</translation>
    </message>
    <message>
        <source>%@ onderdeel is terug.</source>
        <translation>Восстановлен %@ элемент.</translation>
    </message>
    <message>
        <source>%@ onderdelen zijn terug.</source>
        <translation>Восстановлено элементов: %@.</translation>
    </message>
    <message>
        <source>%@ bestand hersteld en opgeslagen in %@.</source>
        <translation>Восстановлен %@ файл, сохранён в %@.</translation>
    </message>
    <message>
        <source>%@ bestanden hersteld en opgeslagen in %@.</source>
        <translation>Восстановлено файлов: %@, сохранены в %@.</translation>
    </message>
    <message>
        <source>%@ video hersteld en opgeslagen in %@.</source>
        <translation>Восстановлено %@ видео, сохранено в %@.</translation>
    </message>
    <message>
        <source>%@ video's hersteld en opgeslagen in %@.</source>
        <translation>Восстановлено видео: %@, сохранены в %@.</translation>
    </message>
    <message>
        <source>Herstel gestopt voordat iets werd opgeslagen.</source>
        <translation>Восстановление остановлено до сохранения чего-либо.</translation>
    </message>
    <message>
        <source>Video&apos;s</source>
        <translation>Видео</translation>
    </message>
    <message>
        <source>Foto&apos;s</source>
        <translation>Фото</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Аудио</translation>
    </message>
    <message>
        <source>Documenten</source>
        <translation>Документы</translation>
    </message>
    <message>
        <source>Overig</source>
        <translation>Прочее</translation>
    </message>
    <message>
        <source>Nog %@. Met “Alles” kies je deze ook.</source>
        <translation>Ещё %@. «Все» выбирает и их.</translation>
    </message>
    <message>
        <source>Toon meer</source>
        <translation>Показать ещё</translation>
    </message>
    <message>
        <source>Herbouwd</source>
        <translation>Восстановлено</translation>
    </message>
    <message>
        <source>%@ komt terug</source>
        <translation>Вернётся %@</translation>
    </message>
    <message>
        <source>%@ beeld komt terug</source>
        <translation>Вернётся %@ кадр</translation>
    </message>
    <message>
        <source>%@ beelden komen terug</source>
        <translation>Вернётся кадров: %@</translation>
    </message>
    <message>
        <source>Video %@</source>
        <translation>Видео %@</translation>
    </message>
    <message>
        <source>Foto %@</source>
        <translation>Фото %@</translation>
    </message>
    <message>
        <source>Geluid %@</source>
        <translation>Звук %@</translation>
    </message>
    <message>
        <source>Document %@</source>
        <translation>Документ %@</translation>
    </message>
    <message>
        <source>zonder naam gevonden</source>
        <translation>найден без имени</translation>
    </message>
    <message>
        <source>Stopping disk activity…</source>
        <translation>Остановка работы с диском…</translation>
    </message>
    <message>
        <source>Keeping the disk protected while it ejects…</source>
        <translation>Диск остаётся защищённым во время извлечения…</translation>
    </message>
    <message>
        <source>Waiting for disk reads to stop…</source>
        <translation>Ожидание остановки чтения диска…</translation>
    </message>
    <message>
        <source>Ejecting disk…</source>
        <translation>Извлечение диска…</translation>
    </message>
    <message>
        <source>Reelkeep kon het uitwerpen niet voorbereiden. De schijf blijft alleen-lezen beschermd; probeer opnieuw.</source>
        <translation>Reelkeep не удалось подготовить извлечение. Диск остаётся защищённым только для чтения; повторите попытку.</translation>
    </message>
    <message>
        <source>De schijf is nog in gebruik. Wacht tot de opdrachten zijn gestopt en probeer uitwerpen opnieuw.</source>
        <translation>Диск всё ещё используется. Дождитесь остановки задач и повторите извлечение.</translation>
    </message>
    <message>
        <source>%@ is veilig uitgeworpen. Je kunt de kabel losmaken; je scan en bewaarde voorbeelden blijven behouden. De schijf blijft beschermd en opent de volgende keer weer alleen-lezen.</source>
        <translation>%@ безопасно извлечён. Можно отсоединить кабель; сканирование и сохранённые превью сохраняются. Диск остаётся защищённым и в следующий раз снова откроется только для чтения.</translation>
    </message>
    <message>
        <source>%@ is veilig uitgeworpen. Je kunt de kabel losmaken; je scan en bewaarde voorbeelden blijven behouden.</source>
        <translation>%@ безопасно извлечён. Можно отсоединить кабель; сканирование и сохранённые превью сохраняются.</translation>
    </message>
    <message>
        <source>Gereed</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>Bezig met zoeken…</source>
        <translation>Идёт поиск…</translation>
    </message>
    <message>
        <source>Voorbereiden…</source>
        <translation>Подготовка…</translation>
    </message>
    <message>
        <source>Klaar voor read-only scan</source>
        <translation>Готово к сканированию только для чтения</translation>
    </message>
    <message>
        <source>Klaar (wordt bij de scan veilig ontkoppeld)</source>
        <translation>Готово (будет безопасно отключён для сканирования)</translation>
    </message>
    <message>
        <source>Controle vereist</source>
        <translation>Требуется проверка</translation>
    </message>
    <message>
        <source>De namen op deze schijf</source>
        <translation>Имена на этом диске</translation>
    </message>
    <message>
        <source>konden niet worden gelezen</source>
        <translation>не удалось прочитать</translation>
    </message>
    <message>
        <source>worden gelezen, ongeveer een minuut</source>
        <translation>читаются, около минуты</translation>
    </message>
    <message>
        <source>gelezen</source>
        <translation>прочитано</translation>
    </message>
    <message>
        <source>nog niet gelezen</source>
        <translation>ещё не прочитано</translation>
    </message>
    <message>
        <source>De hele schijf, voor wat zijn naam kwijt is</source>
        <translation>Весь диск — для того, что потеряло имя</translation>
    </message>
    <message>
        <source>%@ van %@</source>
        <translation>%@ из %@</translation>
    </message>
    <message>
        <source>beoordelen wat er gevonden is</source>
        <translation>оценка найденного</translation>
    </message>
    <message>
        <source>nog ongeveer %@</source>
        <translation>осталось около %@</translation>
    </message>
    <message>
        <source>gestopt bij %@</source>
        <translation>остановлено на %@</translation>
    </message>
    <message>
        <source>gestopt</source>
        <translation>остановлено</translation>
    </message>
    <message>
        <source>Bestanden die hun naam kwijt zijn</source>
        <translation>Файлы, потерявшие имена</translation>
    </message>
    <message>
        <source>er kon niet naar worden gezocht</source>
        <translation>не удалось выполнить поиск</translation>
    </message>
    <message>
        <source>%@ gevonden</source>
        <translation>найдено: %@</translation>
    </message>
    <message>
        <source>begint</source>
        <translation>начинается</translation>
    </message>
    <message>
        <source>niets gevonden</source>
        <translation>ничего не найдено</translation>
    </message>
    <message>
        <source>nog niet gezocht</source>
        <translation>поиск ещё не выполнялся</translation>
    </message>
    <message>
        <source>nadat de hele schijf is gelezen</source>
        <translation>после чтения всего диска</translation>
    </message>
    <message>
        <source>Blackmagic RAW-opnamen</source>
        <translation>Записи Blackmagic RAW</translation>
    </message>
    <message>
        <source>%@ kon niet worden klaargemaakt</source>
        <translation>%@ не удалось подготовить</translation>
    </message>
    <message>
        <source>%@ konden niet worden klaargemaakt</source>
        <translation>%@ не удалось подготовить</translation>
    </message>
    <message>
        <source>%@ van %@ klaar</source>
        <translation>готово %@ из %@</translation>
    </message>
    <message>
        <source>wacht op je schijf</source>
        <translation>ожидание вашего диска</translation>
    </message>
    <message>
        <source>een eerste blik op elke opname</source>
        <translation>первый взгляд на каждую запись</translation>
    </message>
    <message>
        <source>een eerste blik op %@ opname</source>
        <translation>первый взгляд на %@ запись</translation>
    </message>
    <message>
        <source>een eerste blik op %@ opnamen</source>
        <translation>первый взгляд на записи: %@</translation>
    </message>
    <message>
        <source>deze: %@ van %@ beeld</source>
        <translation>эта: %@ из %@ кадра</translation>
    </message>
    <message>
        <source>deze: %@ van %@ beelden</source>
        <translation>эта: %@ из %@ кадров</translation>
    </message>
    <message>
        <source>wacht om te worden klaargemaakt</source>
        <translation>ожидает подготовки</translation>
    </message>
    <message>
        <source>Blackmagic RAW · %@ · bewaard zoals je het eerder koos</source>
        <translation>Blackmagic RAW · %@ · сохранено так, как вы выбрали раньше</translation>
    </message>
    <message>
        <source>Blackmagic RAW · %@ · zonder naam gevonden</source>
        <translation>Blackmagic RAW · %@ · найдено без имени</translation>
    </message>
    <message>
        <source>Opname %@</source>
        <translation>Запись %@</translation>
    </message>
    <message>
        <source>ongeveer %@</source>
        <translation>примерно %@</translation>
    </message>
    <message>
        <source>Wordt klaargemaakt</source>
        <translation>Готовится</translation>
    </message>
    <message>
        <source>Wordt klaargemaakt · %@%%</source>
        <translation>Готовится · %@%%</translation>
    </message>
    <message>
        <source>Wacht op zijn beurt</source>
        <translation>Ждёт своей очереди</translation>
    </message>
    <message>
        <source>Scannerselectie</source>
        <translation>Выбор сканера</translation>
    </message>
    <message>
        <source>Geschikt</source>
        <translation>Подходит</translation>
    </message>
    <message>
        <source>Alleen bewijs</source>
        <translation>Только доказательство</translation>
    </message>
    <message>
        <source>%@ bestand is precies zo gekopieerd als het op de schijf stond, en gecontroleerd tegen wat er is gelezen.</source>
        <translation>%@ файл скопирован точно в том виде, в каком был на диске, и сверен с прочитанным.</translation>
    </message>
    <message>
        <source>%@ bestanden zijn precies zo gekopieerd als ze op de schijf stonden, en gecontroleerd tegen wat er is gelezen.</source>
        <translation>Файлов скопировано точно в том виде, в каком они были на диске, и сверено с прочитанным: %@.</translation>
    </message>
    <message>
        <source>%@ van %@ bestand is precies zo gekopieerd als het op de schijf stond.</source>
        <translation>%@ из %@ файла скопирован точно в том виде, в каком был на диске.</translation>
    </message>
    <message>
        <source>%@ van %@ bestanden zijn precies zo gekopieerd als ze op de schijf stonden.</source>
        <translation>%@ из %@ файлов скопированы точно в том виде, в каком были на диске.</translation>
    </message>
    <message>
        <source>BRAW-bestand</source>
        <translation>Файл BRAW</translation>
    </message>
    <message>
        <source>Schijfimage</source>
        <translation>Образ диска</translation>
    </message>
    <message>
        <source>Fysieke schijf</source>
        <translation>Физический диск</translation>
    </message>
    <message>
        <source>Beschadigd BRAW-bestand</source>
        <translation>Повреждённый файл BRAW</translation>
    </message>
    <message>
        <source>Forensische schijfimage</source>
        <translation>Криминалистический образ диска</translation>
    </message>
    <message>
        <source>De systeemhelper kan de gekozen schijf ontkoppelen en een hervatbare read-only sectorscan uitvoeren. Rapport en checkpoint blijven in afgeschermde systeemopslag.</source>
        <translation>Системный помощник может отключить выбранный диск и выполнить возобновляемое сканирование секторов только для чтения. Отчёт и контрольная точка хранятся в защищённом системном хранилище.</translation>
    </message>
    <message>
        <source>Een forensische image werkt volledig binnen de veilige app-sandbox.</source>
        <translation>Reelkeep читает криминалистический образ сам, без системного помощника.</translation>
    </message>
    <message>
        <source>Video %@: intacte video %@ controleren…</source>
        <translation>Видео %@: проверка целого видео %@…</translation>
    </message>
    <message>
        <source>Kies een map op een gezonde schijf met een intacte video van dezelfde camera en instellingen.</source>
        <translation>Выберите папку на исправном диске с целым видео с той же камеры и с теми же настройками.</translation>
    </message>
    <message>
        <source>Reelkeep gebruikt de opnamen in %@ bij het herbouwen. Haal je opnamen opnieuw terug.</source>
        <translation>Reelkeep использует записи из %@ при восстановлении. Восстановите записи ещё раз.</translation>
    </message>
    <message>
        <source>In deze map staat geen hele opname die Reelkeep kan gebruiken. Kies een map met een opname van dezelfde camera, gemaakt met dezelfde instellingen.</source>
        <translation>В этой папке нет целой записи, которую может использовать Reelkeep. Выберите папку с записью с той же камеры, сделанной с теми же настройками.</translation>
    </message>
    <message>
        <source>Intacte video&apos;s van dezelfde camera zoeken…</source>
        <translation>Поиск целых видео с той же камеры…</translation>
    </message>
    <message>
        <source>Video %@: officiële SDK-controle van beeld %@…</source>
        <translation>Видео %@: официальная проверка кадра %@ через SDK…</translation>
    </message>
    <message>
        <source>Beeld %@ kon niet worden gedecodeerd.</source>
        <translation>Не удалось декодировать кадр %@.</translation>
    </message>
    <message>
        <source>Er kon geen venster worden geopend om een map of bestand te kiezen.</source>
        <translation>Не удалось открыть окно для выбора папки или файла.</translation>
    </message>
    <message>
        <source>Reelkeep kon zichzelf niet naar %@ kopiëren. Laat een beheerder het daar als root installeren en open het vanaf daar.</source>
        <translation>Reelkeep не удалось скопировать себя в %@. Попросите администратора установить его туда от имени root и откройте его оттуда.</translation>
    </message>
    <message>
        <source>De systeemhelper kon niet worden afgemeld (%@). Laat een beheerder hem afmelden: als root in een terminal dovrin-helper-registration unregister uitvoeren, uit de map Contents/Library/LaunchServices van Reelkeep.</source>
        <translation>Не удалось отменить регистрацию системного помощника (%@). Попросите администратора сделать это: выполнить от имени root в терминале dovrin-helper-registration unregister из папки Contents/Library/LaunchServices в Reelkeep.</translation>
    </message>
    <message>
        <source>Op deze computer ontbreekt pkexec, waarmee Reelkeep om het wachtwoord van een beheerder vraagt. Laat een beheerder daarom dit commando als root uitvoeren in een terminal en kies daarna ‘Controleer opnieuw’:</source>
        <translation>На этом компьютере нет pkexec, с помощью которого Reelkeep запрашивает пароль администратора. Поэтому попросите администратора выполнить эту команду от имени root в терминале, а затем выберите «Проверить снова»:</translation>
    </message>
    <message>
        <source>Een beheerder kan de systeemhelper ook zelf registreren: voer dit commando als root uit in een terminal en kies daarna ‘Controleer opnieuw’:</source>
        <translation>Администратор может зарегистрировать системного помощника и сам: выполните эту команду от имени root в терминале, а затем выберите «Проверить снова»:</translation>
    </message>
    <message>
        <source>Commando voor de beheerder</source>
        <translation>Команда для администратора</translation>
    </message>
    <message>
        <source>Kopieer commando</source>
        <translation>Скопировать команду</translation>
    </message>
    <message>
        <source>Sluit je schijf nog niet aan. Zonder systeemhelper koppelt Linux hem gewoon aan en kan het erop schrijven. Is hij al aangesloten, laat hem dan zitten en gebruik hem niet.</source>
        <translation>Пока не подключайте диск. Без системного помощника Linux просто смонтирует его и может на него записывать. Если он уже подключён, оставьте его как есть и не используйте.</translation>
    </message>
    <message>
        <source>Sluit je schijf pas nu aan. Schijven die je nu aansluit opent Reelkeep alleen-lezen, zodat Linux er niets op schrijft.</source>
        <translation>Теперь подключите диск. Диски, подключённые сейчас, Reelkeep открывает только для чтения, так что Linux ничего на них не записывает.</translation>
    </message>
    <message>
        <source>De standaardmap van Reelkeep op deze computer</source>
        <translation>Стандартная папка Reelkeep на этом компьютере</translation>
    </message>
    <message>
        <source>Linux laat de systeemhelper de schijf nog niet rechtstreeks lezen: systemd schermt zijn dienst af van schijven. Laat een beheerder dat opheffen en probeer de scan opnieuw.</source>
        <translation>Linux пока не позволяет системному помощнику читать диск напрямую: systemd изолирует его службу от дисков. Попросите администратора снять это ограничение и повторите сканирование.</translation>
    </message>
    <message>
        <source>Deze build van Reelkeep registreert de systeemhelper niet zelf: dat is bij het bouwen uitgezet. De systeemhelper is wel meegeleverd; een beheerder kan hem registreren met het commando dat Reelkeep toont.</source>
        <translation>Эта сборка Reelkeep не регистрирует системного помощника сама: это отключено при сборке. Системный помощник входит в комплект; администратор может зарегистрировать его командой, которую показывает Reelkeep.</translation>
    </message>
    <message>
        <source>Engineering-build: niet geschikt voor distributie. De systeemhelper is geregistreerd via een ontwikkelaarsinstelling.</source>
        <translation>Инженерная сборка: не предназначена для распространения. Системный помощник зарегистрирован через настройку разработчика.</translation>
    </message>
    <message>
        <source>De systeemhelper is geregistreerd, maar systemd heeft hem nog niet aangezet. Kies ‘Zet systeemhelper aan’.</source>
        <translation>Системный помощник зарегистрирован, но systemd его ещё не включил. Выберите «Включить системного помощника».</translation>
    </message>
    <message>
        <source>De fysieke scan kan pas starten nadat de beperkte systeemhelper actief is en via zijn socket gecontroleerd is.</source>
        <translation>Физическое сканирование может начаться только после того, как ограниченный системный помощник запущен и проверен через свой сокет.</translation>
    </message>
    <message>
        <source>De systeemhelper staat klaar, maar systemd heeft hem nog niet aangezet. Zet hem aan met het wachtwoord van een beheerder (pkexec) en druk daarna opnieuw op Scan.</source>
        <translation>Системный помощник на месте, но systemd его ещё не включил. Включите его с паролем администратора (pkexec), а затем снова нажмите «Сканировать».</translation>
    </message>
    <message>
        <source>systemd heeft de bijgewerkte systeemhelper nog niet aangezet. Kies ‘Zet systeemhelper aan’. Je bestaande scans blijven bewaard.</source>
        <translation>systemd ещё не включил обновлённого системного помощника. Выберите «Включить системного помощника». Ваши существующие сканирования сохранятся.</translation>
    </message>
    <message>
        <source>Kon niet worden klaargemaakt</source>
        <translation>Не удалось подготовить</translation>
    </message>
    <message>
        <source>Niets afspeelbaars gevonden</source>
        <translation>Ничего воспроизводимого не найдено</translation>
    </message>
    <message>
        <source>Geen enkel beeld van deze opname kon worden gedecodeerd.</source>
        <translation>Ни один кадр этой записи не удалось декодировать.</translation>
    </message>
    <message>
        <source>De beelden van deze opname vormen geen deel dat afspeelt.</source>
        <translation>Кадры этой записи не образуют воспроизводимой части.</translation>
    </message>
    <message>
        <source>Er is te weinig vrije ruimte in de beveiligde opslag van de systeemhelper op de systeemschijf van deze computer. Maak daar ruimte vrij en probeer opnieuw.</source>
        <translation>В защищённом хранилище системного помощника на системном диске этого компьютера слишком мало свободного места. Освободите там место и повторите попытку.</translation>
    </message>
    <message>
        <source>Scène %@</source>
        <translation>Сцена %@</translation>
    </message>
    <message>
        <source>Opname %@ · deel %@</source>
        <translation>Запись %@ · часть %@</translation>
    </message>
    <message>
        <source>Reelkeep kon de uitgelezen beelden niet controleren: het bestand dat de systeemhelper heeft klaargezet ontbreekt of is onleesbaar. De bron is niet gewijzigd.</source>
        <translation>Reelkeep не смог проверить считанные кадры: файл, подготовленный системным помощником, отсутствует или не читается. Источник не изменён.</translation>
    </message>
    <message>
        <source>nog minder dan een minuut</source>
        <translation>осталось меньше минуты</translation>
    </message>
    <message>
        <source>De bestandsbeheerder kon niet worden geopend.</source>
        <translation>Не удалось открыть файловый менеджер.</translation>
    </message>
</context>
<context>
    <name>app::AppModel</name>
    <message>
        <source>Schijfdetectie is nog niet uitgevoerd.</source>
        <translation>Обнаружение дисков ещё не выполнялось.</translation>
    </message>
</context>
<context>
    <name>app::AutomaticRestoreSteps</name>
    <message>
        <source>videoframes verzamelen</source>
        <translation>сбор видеокадров</translation>
    </message>
    <message>
        <source>BRAW-container opbouwen</source>
        <translation>сборка контейнера BRAW</translation>
    </message>
    <message>
        <source>officiële SDK-validatie</source>
        <translation>официальная проверка SDK</translation>
    </message>
    <message>
        <source>watermerkpreview maken</source>
        <translation>создание превью с водяным знаком</translation>
    </message>
</context>
<context>
    <name>app::BlackmagicRuntime</name>
    <message>
        <source>%@ of %@</source>
        <translation>%@ или %@</translation>
    </message>
    <message>
        <source>Op deze schijf staan Blackmagic RAW-opnamen. Om die te tonen en te herbouwen heeft Reelkeep de gratis software ‘Blackmagic RAW %@’ van Blackmagic Design nodig (versie %@). De kopie die in DaVinci Resolve zit, telt niet mee. Installeer het van de supportpagina van Blackmagic Design en kies daarna Controleer opnieuw. Alle andere bestanden werken zonder.</source>
        <translation>На этом диске есть записи Blackmagic RAW. Чтобы показать и восстановить их, Reelkeep нужна бесплатная программа ‘Blackmagic RAW %@’ от Blackmagic Design (версия %@). Копия внутри DaVinci Resolve не подходит. Установите её со страницы поддержки Blackmagic Design и затем выберите «Проверить снова». Все остальные файлы работают без неё.</translation>
    </message>
    <message>
        <source>Op deze schijf staan Blackmagic RAW-opnamen. Op deze Mac staat Blackmagic RAW %@; Reelkeep werkt met versie %@. Installeer een van die versies van de supportpagina van Blackmagic Design, waar elke versie onder haar eigen naam staat, en kies daarna Controleer opnieuw. Alle andere bestanden werken zonder.</source>
        <translation>На этом диске есть записи Blackmagic RAW. На этом компьютере установлена Blackmagic RAW %@; Reelkeep работает с версией %@. Установите одну из этих версий со страницы поддержки Blackmagic Design, где каждая версия указана под своим названием, и затем выберите «Проверить снова». Все остальные файлы работают без неё.</translation>
    </message>
    <message>
        <source>Op Linux zoekt Reelkeep het in de map %@. Die map en alles erin moeten van root zijn en voor niemand anders te wijzigen.</source>
        <translation>В Linux Reelkeep ищет её в папке %@. Эта папка и всё её содержимое должны принадлежать root, и никто другой не должен иметь возможности их изменить.</translation>
    </message>
</context>
<context>
    <name>app::BlackmagicRuntimeBanner</name>
    <message>
        <source>Blackmagic RAW installeren</source>
        <translation>Установить Blackmagic RAW</translation>
    </message>
    <message>
        <source>Open de supportpagina van Blackmagic Design</source>
        <translation>Открыть страницу поддержки Blackmagic Design</translation>
    </message>
    <message>
        <source>Controleer opnieuw</source>
        <translation>Проверить снова</translation>
    </message>
</context>
<context>
    <name>app::BrawSoundTally</name>
    <message>
        <source>Het geluid is mee teruggekomen.</source>
        <translation>Звук тоже восстановлен.</translation>
    </message>
    <message>
        <source>%@ ervan heeft het geluid teruggekregen.</source>
        <translation>У %@ из них звук восстановлен.</translation>
    </message>
    <message>
        <source>%@ ervan hebben het geluid teruggekregen.</source>
        <translation>У %@ из них звук восстановлен.</translation>
    </message>
    <message>
        <source>Waar het geluid verloren ging, is het stil.</source>
        <translation>Там, где звук был утерян, тишина.</translation>
    </message>
    <message>
        <source>In %@ ervan is het geluid stil waar het verloren ging.</source>
        <translation>В %@ из них там, где звук был утерян, тишина.</translation>
    </message>
    <message>
        <source>Alleen beeld: het geluid kon niet worden teruggehaald.</source>
        <translation>Только изображение: звук восстановить не удалось.</translation>
    </message>
    <message>
        <source>Alleen beeld: van geen van deze opnamen kon het geluid worden teruggehaald.</source>
        <translation>Только изображение: ни для одной из этих записей звук восстановить не удалось.</translation>
    </message>
    <message>
        <source>%@ ervan bevat alleen beeld: het geluid kon niet worden teruggehaald.</source>
        <translation>%@ из них содержит только изображение: звук восстановить не удалось.</translation>
    </message>
    <message>
        <source>%@ ervan bevatten alleen beeld: het geluid kon niet worden teruggehaald.</source>
        <translation>%@ из них содержат только изображение: звук восстановить не удалось.</translation>
    </message>
</context>
<context>
    <name>app::CameraRecordingFormat</name>
    <message>
        <source>ARRIRAW-beeld</source>
        <translation>Изображение ARRIRAW</translation>
    </message>
    <message>
        <source>ARRIRAW HDE-beeld</source>
        <translation>Изображение ARRIRAW HDE</translation>
    </message>
    <message>
        <source>MXF-video</source>
        <translation>Видео MXF</translation>
    </message>
    <message>
        <source>QuickTime-video</source>
        <translation>Видео QuickTime</translation>
    </message>
    <message>
        <source>MP4-video</source>
        <translation>Видео MP4</translation>
    </message>
    <message>
        <source>Videobestand</source>
        <translation>Видеофайл</translation>
    </message>
</context>
<context>
    <name>app::CarvedFileEntry</name>
    <message>
        <source>Volledig bereik gevonden</source>
        <translation>Найден полный диапазон</translation>
    </message>
    <message>
        <source>Beelden zonder bestandsbegin · wordt bij export opgebouwd</source>
        <translation>Кадры без начала файла · восстанавливается при экспорте</translation>
    </message>
    <message>
        <source>Onvolledig bereik · wordt bij export opgebouwd</source>
        <translation>Неполный диапазон · восстанавливается при экспорте</translation>
    </message>
    <message>
        <source>Onvolledig bereik</source>
        <translation>Неполный диапазон</translation>
    </message>
</context>
<context>
    <name>app::CatalogFileEntry</name>
    <message>
        <source>Niet uitleesbaar</source>
        <translation>Не читается</translation>
    </message>
    <message>
        <source>Verwijderd · de plek hoort nu bij een bestand dat nog op de schijf staat</source>
        <translation>Удалён · место теперь занято файлом, который ещё на диске</translation>
    </message>
    <message>
        <source>Verwijderd · beschadigd, wordt bij export opgebouwd</source>
        <translation>Удалён · повреждён, восстанавливается при экспорте</translation>
    </message>
    <message>
        <source>Op de schijf · beschadigd, wordt bij export opgebouwd</source>
        <translation>На диске · повреждён, восстанавливается при экспорте</translation>
    </message>
    <message>
        <source>Verwijderd</source>
        <translation>Удалён</translation>
    </message>
    <message>
        <source>Verwijderd · structuur intact</source>
        <translation>Удалён · структура цела</translation>
    </message>
    <message>
        <source>Verwijderd · lege index</source>
        <translation>Удалён · пустой индекс</translation>
    </message>
    <message>
        <source>Verwijderd · index onvolledig</source>
        <translation>Удалён · индекс неполный</translation>
    </message>
    <message>
        <source>Verwijderd · beschadigd of overschreven</source>
        <translation>Удалён · повреждён или перезаписан</translation>
    </message>
    <message>
        <source>Staat nog op de schijf</source>
        <translation>Ещё на диске</translation>
    </message>
    <message>
        <source>Op de schijf · index compleet</source>
        <translation>На диске · индекс полный</translation>
    </message>
    <message>
        <source>Op de schijf · lege index, opent niet</source>
        <translation>На диске · пустой индекс, не открывается</translation>
    </message>
    <message>
        <source>Op de schijf · index onvolledig</source>
        <translation>На диске · индекс неполный</translation>
    </message>
    <message>
        <source>Op de schijf · beschadigd</source>
        <translation>На диске · повреждён</translation>
    </message>
</context>
<context>
    <name>app::ConnectionAdvice</name>
    <message>
        <source>Deze schijf geeft niet twee keer hetzelfde: van %@ stukjes die twee keer gelezen zijn, kwamen er %@ anders terug. Een kaart die het begeeft of een slechte kaartlezer, hub of kabel doet dit, en wat je nu terughaalt kan fouten bevatten die niet in je opnamen zitten. Probeer een andere kaartlezer, poort of kabel en zoek opnieuw. Blijft het zo, breng de kaart dan naar een datarecoverylab.</source>
        <translation>Этот диск не возвращает одно и то же дважды: из %@ блоков, прочитанных дважды, %@ вернулись другими. Так бывает из-за отказывающей карты или плохого картридера, хаба или кабеля, и то, что вы сейчас восстанавливаете, может содержать ошибки, которых нет в ваших записях. Попробуйте другой картридер, порт или кабель и запустите поиск снова. Если ничего не изменится, отнесите карту в лабораторию восстановления данных.</translation>
    </message>
    <message>
        <source>Trage verbinding: deze schijf zit op %@, en daarover gaat hoogstens ongeveer %@ per seconde. De hele schijf lezen duurt minstens %@. Een zwakke of oude kabel, een hub of een trage poort doet dit: met een andere kabel of poort kan het vele malen sneller.</source>
        <translation>Медленное подключение: этот диск подключён через %@, а это не более примерно %@ в секунду. Чтение всего диска займёт не меньше %@. Так бывает из-за слабого или старого кабеля, хаба или медленного порта: с другим кабелем или портом это может быть во много раз быстрее.</translation>
    </message>
    <message>
        <source>De verbinding met deze schijf viel %@ keer weg. Dat doet een zwakke kabel of een losse stekker. Gebruik een andere kabel of poort voordat je verdergaat.</source>
        <translation>Соединение с этим диском обрывалось %@ раз. Так бывает из-за слабого кабеля или плохо вставленного разъёма. Используйте другой кабель или порт, прежде чем продолжать.</translation>
    </message>
    <message>
        <source>Er is al %@ bijna niets gelezen. Misschien werkt de schijf aan een beschadigde plek, of is de kabel of poort zwak. Duurt dit voort, stop dan, probeer een andere kabel of poort en ga verder.</source>
        <translation>Уже %@ почти ничего не читается. Возможно, диск работает с повреждённым участком, или кабель либо порт ненадёжны. Если это продолжится, остановите чтение, попробуйте другой кабель или порт и продолжите.</translation>
    </message>
    <message>
        <source>Het lezen gaat heel langzaam: %@ per seconde of minder. Dat kan aan de schijf of kaart zelf liggen, of aan een zwakke kabel, kaartlezer of poort. Blijft het zo traag, stop dan, probeer een andere kabel of poort en ga verder.</source>
        <translation>Чтение идёт очень медленно: %@ в секунду или меньше. Причина может быть в самом диске или карте либо в слабом кабеле, картридере или порте. Если скорость не вырастет, остановите чтение, попробуйте другой кабель или порт и продолжите.</translation>
    </message>
    <message>
        <source>Trage verbinding: deze schijf zit op %@, en daarover gaat hoogstens ongeveer %@ per seconde. Een zwakke of oude kabel, een hub of een trage poort doet dit: met een andere kabel of poort kan het vele malen sneller.</source>
        <translation>Медленное подключение: этот диск подключён через %@, а это не более примерно %@ в секунду. Так бывает из-за слабого или старого кабеля, хаба или медленного порта: с другим кабелем или портом это может быть во много раз быстрее.</translation>
    </message>
    <message>
        <source>Er is even bijna niets gelezen. Misschien werkt de schijf aan een beschadigde plek, of is de kabel of poort zwak. Duurt dit voort, stop dan, probeer een andere kabel of poort en ga verder.</source>
        <translation>Какое-то мгновение почти ничего не читалось. Возможно, диск работает с повреждённым участком, или кабель либо порт ненадёжны. Если это продолжится, остановите чтение, попробуйте другой кабель или порт и продолжите.</translation>
    </message>
    <message>
        <source>Er is al een tijd bijna niets gelezen. Misschien werkt de schijf aan een beschadigde plek, of is de kabel of poort zwak. Duurt dit voort, stop dan, probeer een andere kabel of poort en ga verder.</source>
        <translation>Уже некоторое время почти ничего не читается. Возможно, диск работает с повреждённым участком, или кабель либо порт ненадёжны. Если это продолжится, остановите чтение, попробуйте другой кабель или порт и продолжите.</translation>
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
        <translation>О Reelkeep</translation>
    </message>
    <message>
        <source>Zoek naar updates…</source>
        <translation>Проверить обновления…</translation>
    </message>
    <message>
        <source>Instellingen…</source>
        <translation>Настройки…</translation>
    </message>
    <message>
        <source>Reelkeep afsluiten</source>
        <translation>Завершить Reelkeep</translation>
    </message>
    <message>
        <source>Archief</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Nieuw venster</source>
        <translation>Новое окно</translation>
    </message>
    <message>
        <source>Nieuwe diagnose</source>
        <translation>Новая диагностика</translation>
    </message>
    <message>
        <source>Vernieuw jobs</source>
        <translation>Обновить задания</translation>
    </message>
    <message>
        <source>Geavanceerde weergave</source>
        <translation>Расширенный вид</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>Reelkeep Help</source>
        <translation>Справка Reelkeep</translation>
    </message>
    <message>
        <source>Meer menu’s</source>
        <translation>Другие меню</translation>
    </message>
</context>
<context>
    <name>app::EngineClientError</name>
    <message>
        <source>De engine-manifest ontbreekt: %@</source>
        <translation>Манифест движка отсутствует: %@</translation>
    </message>
    <message>
        <source>De engine-manifest is ongeldig: %@</source>
        <translation>Манифест движка недействителен: %@</translation>
    </message>
    <message>
        <source>De engine-hash wijkt af (verwacht %@, gevonden %@).</source>
        <translation>Хеш движка не совпадает (ожидался %@, найден %@).</translation>
    </message>
    <message>
        <source>De SDK-helper-hash wijkt af (verwacht %@, gevonden %@).</source>
        <translation>Хеш помощника SDK не совпадает (ожидался %@, найден %@).</translation>
    </message>
    <message>
        <source>De rapport-hash wijkt af (verwacht %@, gevonden %@).</source>
        <translation>Хеш отчёта не совпадает (ожидался %@, найден %@).</translation>
    </message>
    <message>
        <source>Engine-opdracht mislukt (status %@): %@</source>
        <translation>Команда движка не выполнена (статус %@): %@</translation>
    </message>
    <message>
        <source>Reelkeep kon een eigen tussenresultaat niet lezen. Probeer het opnieuw. Lukt het weer niet, exporteer dan de diagnostiek en stuur die naar support.</source>
        <translation>Reelkeep не удалось прочитать один из собственных промежуточных результатов. Попробуйте ещё раз. Если снова не получится, экспортируйте диагностику и отправьте её в поддержку.</translation>
    </message>
    <message>
        <source>De gecontroleerde dovrin-engine is niet gevonden. Bouw eerst de release-engine.</source>
        <translation>Проверенный движок dovrin не найден. Сначала соберите релизную версию движка.</translation>
    </message>
    <message>
        <source>De gecontroleerde Blackmagic RAW SDK-helper is niet gevonden.</source>
        <translation>Проверенный помощник Blackmagic RAW SDK не найден.</translation>
    </message>
    <message>
        <source>De engine gaf meer JSON-uitvoer dan de GUI veilig accepteert.</source>
        <translation>Движок выдал больше вывода JSON, чем интерфейс может безопасно принять.</translation>
    </message>
    <message>
        <source>Deze job draait al vanuit de applicatie.</source>
        <translation>Это задание уже выполняется из приложения.</translation>
    </message>
</context>
<context>
    <name>app::FullDiskAccessCard</name>
    <message>
        <source>Werkt het daarna nog niet?</source>
        <translation>Всё ещё не работает?</translation>
    </message>
    <message>
        <source>Herstart systeemhelper</source>
        <translation>Перезапустить системного помощника</translation>
    </message>
    <message>
        <source>Dit heb ik gedaan</source>
        <translation>Я это сделал</translation>
    </message>
    <message>
        <source>In de map die de eerste knop toont, zet een beheerder in de aanvulling op com.dovrin.privileged-helper.service PrivateDevices=no en DeviceAllow=block-* r, of haalt hij DevicePolicy=closed of strict weg, en voert hij daarna als root systemctl daemon-reload uit. De systeemhelper is DovrinPrivilegedHelper in Contents/Library/LaunchServices van Reelkeep; dovrin leest de schijf. Verplaats niets uit Reelkeep naar een andere map.</source>
        <translation>В папке, которую показывает первая кнопка, администратор задаёт PrivateDevices=no и DeviceAllow=block-* r в дополнении к com.dovrin.privileged-helper.service или убирает DevicePolicy=closed либо strict, а затем выполняет от имени root systemctl daemon-reload. Системный помощник — это DovrinPrivilegedHelper в Contents/Library/LaunchServices в Reelkeep; диск читает dovrin. Ничего не перемещайте из Reelkeep в другую папку.</translation>
    </message>
    <message>
        <source>Laatste stap: toegang tot schijven</source>
        <translation>Последний шаг: доступ к дискам</translation>
    </message>
    <message>
        <source>Linux laat de systeemhelper je schijf nog niet rechtstreeks lezen: systemd schermt zijn dienst af van schijven. Laat een beheerder dat opheffen en zoek daarna opnieuw.</source>
        <translation>Linux пока не позволяет системному помощнику читать ваш диск напрямую: systemd изолирует его службу от дисков. Попросите администратора снять это ограничение, а затем выполните поиск снова.</translation>
    </message>
    <message>
        <source>Nog één stap: de systeemhelper leest je schijf als root, maar systemd kan zijn dienst van schijven afschermen. Reelkeep kijkt of de dienst schijven mag lezen. Dit scherm gaat vanzelf verder zodra het is gelukt.</source>
        <translation>Ещё один шаг: системный помощник читает диск от имени root, но systemd может изолировать его службу от дисков. Reelkeep проверяет, может ли служба читать диски. Этот экран продолжит сам, как только всё получится.</translation>
    </message>
    <message>
        <source>Reelkeep ziet de wijziging vanzelf; opnieuw openen is niet nodig. Daarna kun je zoeken.</source>
        <translation>Reelkeep сам заметит изменение; открывать его заново не нужно. После этого можно выполнить поиск.</translation>
    </message>
    <message>
        <source>Toegang tot schijven nodig</source>
        <translation>Нужен доступ к дискам</translation>
    </message>
    <message>
        <source>Toon Reelkeep in bestandsbeheer</source>
        <translation>Показать Reelkeep в файловом менеджере</translation>
    </message>
    <message>
        <source>Toon de instellingen van de systeemhelper</source>
        <translation>Показать настройки системного помощника</translation>
    </message>
    <message>
        <source>Zoek daarna opnieuw; Reelkeep hoeft daarvoor niet opnieuw te starten.</source>
        <translation>Затем выполните поиск снова; перезапускать Reelkeep для этого не нужно.</translation>
    </message>
</context>
<context>
    <name>app::HelperClientFailure</name>
    <message>
        <source>De systeemhelper gaf een antwoord dat Reelkeep niet kan lezen. Start Reelkeep opnieuw.</source>
        <translation>Системный помощник дал ответ, который Reelkeep не может прочитать. Перезапустите Reelkeep.</translation>
    </message>
</context>
<context>
    <name>app::HelperReadinessBanner</name>
    <message>
        <source>Eerst: de systeemhelper installeren</source>
        <translation>Сначала: установите системного помощника</translation>
    </message>
    <message>
        <source>Installeer systeemhelper</source>
        <translation>Установить системного помощника</translation>
    </message>
    <message>
        <source>Deze build staat geen helperregistratie toe.</source>
        <translation>Эта сборка не разрешает регистрировать помощника.</translation>
    </message>
    <message>
        <source>Systeemhelper bijwerken</source>
        <translation>Обновление системного помощника</translation>
    </message>
    <message>
        <source>Deze app en de actieve systeemhelper horen niet bij elkaar. Werk de helper bij voordat je verdergaat. Je scans en herstelbestanden blijven bewaard.</source>
        <translation>Это приложение и работающий системный помощник не подходят друг другу. Обновите помощника, прежде чем продолжить. Ваши сканирования и восстановленные файлы сохранятся.</translation>
    </message>
    <message>
        <source>De systeemhelper antwoordt niet zoals deze versie verwacht. Is Reelkeep net bijgewerkt of verplaatst, kies dan ‘Werk systeemhelper bij’. Heb je hem net toegestaan, dan gaat dit scherm vanzelf verder.</source>
        <translation>Системный помощник отвечает не так, как ожидает эта версия. Если Reelkeep только что обновили или переместили, выберите «Обновить системного помощника». Если вы только что его разрешили, этот экран продолжит сам.</translation>
    </message>
    <message>
        <source>Werk systeemhelper bij</source>
        <translation>Обновить системного помощника</translation>
    </message>
    <message>
        <source>Controleer opnieuw</source>
        <translation>Проверить снова</translation>
    </message>
    <message>
        <source>Toestemming nodig</source>
        <translation>Нужно разрешение</translation>
    </message>
    <message>
        <source>Wachten op je toestemming…</source>
        <translation>Ожидание вашего разрешения…</translation>
    </message>
    <message>
        <source>De systeemhelper is nog niet beschikbaar.</source>
        <translation>Системный помощник пока недоступен.</translation>
    </message>
    <message>
        <source>De systeemhelper staat op zijn plek, maar systemd heeft hem nog niet aangezet. Zet hem aan; pkexec vraagt daarbij om het wachtwoord van een beheerder. Dit scherm gaat vanzelf verder zodra dat is gebeurd.</source>
        <translation>Системный помощник на месте, но systemd его ещё не включил. Включите его; pkexec запросит пароль администратора. Этот экран продолжит сам, как только это будет сделано.</translation>
    </message>
    <message>
        <source>Installeer Reelkeep eerst op zijn vaste plek</source>
        <translation>Сначала установите Reelkeep на его постоянное место</translation>
    </message>
    <message>
        <source>Installeer en open opnieuw</source>
        <translation>Установить и открыть снова</translation>
    </message>
    <message>
        <source>Reelkeep draait nu vanaf een plek die niet alleen een beheerder kan wijzigen, of vanaf een andere schijf. systemd start de systeemhelper als root, dus vanaf daar kan hij niet worden geïnstalleerd of bijgewerkt. Reelkeep kan zichzelf naar %@ kopiëren, met het wachtwoord van een beheerder (pkexec), en daar opnieuw openen.</source>
        <translation>Reelkeep сейчас запущен из места, которое может изменить не только администратор, или с другого диска. systemd запускает системного помощника от имени root, поэтому оттуда его нельзя установить или обновить. Reelkeep может скопировать себя в %@ с паролем администратора (pkexec) и снова открыться оттуда.</translation>
    </message>
    <message>
        <source>Reelkeep heeft een systeemhelper nodig om je schijf alleen-lezen te openen en rechtstreeks te lezen. Reelkeep registreert hem bij systemd, dat hem als root start wanneer Reelkeep hem nodig heeft; pkexec vraagt daarvoor om het wachtwoord van een beheerder. Doe dit voordat je de schijf aansluit: tot de helper werkt, koppelt Linux een aangesloten schijf gewoon aan en kan het erop schrijven.</source>
        <translation>Reelkeep нужен системный помощник, чтобы открывать ваш диск только для чтения и читать его напрямую. Reelkeep регистрирует его в systemd, который запускает его от имени root, когда он нужен Reelkeep; для этого pkexec запрашивает пароль администратора. Сделайте это до подключения диска: пока помощник не работает, Linux просто монтирует подключённый диск и может на него записывать.</translation>
    </message>
    <message>
        <source>Zet systeemhelper aan</source>
        <translation>Включить системного помощника</translation>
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
        <translation>Восстановление записей с карт и дисков</translation>
    </message>
    <message>
        <source>Kies een schijf of schijfkopie om te beginnen.</source>
        <translation>Выберите диск или образ диска, чтобы начать.</translation>
    </message>
    <message>
        <source>Versie %@</source>
        <translation>Версия %@</translation>
    </message>
</context>
<context>
    <name>app::PhysicalScanActivity</name>
    <message>
        <source>Duur onbekend</source>
        <translation>Длительность неизвестна</translation>
    </message>
    <message>
        <source>minder dan een minuut</source>
        <translation>меньше минуты</translation>
    </message>
    <message>
        <source>%@ min</source>
        <translation>%@ мин</translation>
    </message>
    <message>
        <source>%@ u %@ min</source>
        <translation>%@ ч %@ мин</translation>
    </message>
    <message>
        <source>Gevonden beelden controleren</source>
        <translation>Проверка найденных кадров</translation>
    </message>
    <message>
        <source>Gecontroleerde beelden aan de frames koppelen</source>
        <translation>Сопоставление проверенных изображений с кадрами</translation>
    </message>
    <message>
        <source>Bewaarde gegevens controleren en ontbrekende beelden zoeken</source>
        <translation>Проверка сохранённых данных и поиск недостающих кадров</translation>
    </message>
    <message>
        <source>Controleren of de schijf twee keer hetzelfde geeft</source>
        <translation>Проверка, что диск дважды отдаёт одно и то же</translation>
    </message>
    <message>
        <source>Schijf lezen en bestanden zoeken</source>
        <translation>Чтение диска и поиск файлов</translation>
    </message>
    <message>
        <source>Doorgang 1 van 2: beelden zoeken</source>
        <translation>Проход 1 из 2: поиск кадров</translation>
    </message>
    <message>
        <source>Doorgang 2 van 2: hele schijf controleren</source>
        <translation>Проход 2 из 2: проверка всего диска</translation>
    </message>
    <message>
        <source>Gevonden beelden groeperen</source>
        <translation>Группировка найденных кадров</translation>
    </message>
    <message>
        <source>Voorbereiden…</source>
        <translation>Подготовка…</translation>
    </message>
    <message>
        <source>Annuleren…</source>
        <translation>Отмена…</translation>
    </message>
</context>
<context>
    <name>app::PrivilegedHelperClientError</name>
    <message>
        <source>De systeemhelperinterface kon niet worden geopend.</source>
        <translation>Не удалось открыть интерфейс системного помощника.</translation>
    </message>
    <message>
        <source>De systeemhelper gaf geen veilig statuscontract terug.</source>
        <translation>Системный помощник не вернул безопасный контракт состояния.</translation>
    </message>
    <message>
        <source>De systeemhelper hoort bij een andere appversie. Werk de systeemhelper bij om veilig verder te gaan. Bestaande scans blijven behouden.</source>
        <translation>Системный помощник относится к другой версии приложения. Обновите системного помощника, чтобы безопасно продолжить. Имеющиеся сканирования сохранятся.</translation>
    </message>
    <message>
        <source>De systeemhelper kon de uitsluitend-lezen apparaatopening niet bewijzen.</source>
        <translation>Системный помощник не смог подтвердить, что устройство открыто только для чтения.</translation>
    </message>
    <message>
        <source>De systeemhelper gaf geen veilig fysiek-scanjobcontract terug.</source>
        <translation>Системный помощник не вернул безопасный контракт задания физического сканирования.</translation>
    </message>
    <message>
        <source>De systeemhelper gaf geen veilig fysiek-extractiecontract terug.</source>
        <translation>Системный помощник не вернул безопасный контракт физического извлечения.</translation>
    </message>
    <message>
        <source>De systeemhelper antwoordde niet binnen 30 seconden.</source>
        <translation>Системный помощник не ответил в течение 30 секунд.</translation>
    </message>
    <message>
        <source>De systeemhelper is niet bereikbaar. Controleer of Reelkeep volledig is geïnstalleerd en probeer opnieuw.</source>
        <translation>Системный помощник недоступен. Убедитесь, что Reelkeep установлен полностью, и повторите попытку.</translation>
    </message>
    <message>
        <source>De systeemhelper weigert deze app verder te bedienen. Start Reelkeep opnieuw.</source>
        <translation>Системный помощник отказывается дальше обслуживать это приложение. Перезапустите Reelkeep.</translation>
    </message>
    <message>
        <source>De systeemhelper gaf een antwoord dat Reelkeep niet kan lezen. Start Reelkeep opnieuw.</source>
        <translation>Системный помощник дал ответ, который Reelkeep не может прочитать. Перезапустите Reelkeep.</translation>
    </message>
</context>
<context>
    <name>app::PrivilegedHelperRegistrationError</name>
    <message>
        <source>De systeemhelper wordt niet geregistreerd: Reelkeep staat op een plek die niet alleen door de beheerder te wijzigen is (%@). Installeer Reelkeep als beheerder en start het vanaf daar.</source>
        <translation>Системный помощник не зарегистрирован: Reelkeep находится в месте, которое может изменить не только администратор (%@). Установите Reelkeep от имени администратора и запускайте его оттуда.</translation>
    </message>
    <message>
        <source>Registratie van de systeemhelper mislukt: %@</source>
        <translation>Не удалось зарегистрировать системного помощника: %@</translation>
    </message>
</context>
<context>
    <name>app::ReelkeepDiagnostic</name>
    <message>
        <source>Technische details</source>
        <translation>Технические подробности</translation>
    </message>
    <message>
        <source>Kopieer details</source>
        <translation>Скопировать подробности</translation>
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
        <translation>Сохранённый анализ не соответствует этим данным. Прежние результаты сохранены.</translation>
    </message>
</context>
<context>
    <name>app::SourceDisconnected</name>
    <message>
        <source>Sluit de oorspronkelijke schijf opnieuw aan.</source>
        <translation>Подключите исходный диск снова.</translation>
    </message>
</context>
<context>
    <name>app::UninstallSection</name>
    <message>
        <source>Reelkeep verwijderen</source>
        <translation>Удаление Reelkeep</translation>
    </message>
    <message>
        <source>Verwijdert de systeemhelper, de alleen-lezen bescherming van je herstelschijven en wat de helper op deze computer bewaart. Bestanden die je hebt geëxporteerd en je werkmap blijven staan.</source>
        <translation>Удаляет системного помощника, защиту дисков восстановления только для чтения и то, что помощник сохранил на этом компьютере. Экспортированные файлы и рабочая папка остаются.</translation>
    </message>
    <message>
        <source>Verwijder ook mijn voorbereide fragmenten, selecties en instellingen</source>
        <translation>Также удалить подготовленные фрагменты, выборки и настройки</translation>
    </message>
    <message>
        <source>Verwijder van deze computer…</source>
        <translation>Удалить с этого компьютера…</translation>
    </message>
    <message>
        <source>Er loopt nog een scan, voorbereiding of export. Wacht tot die klaar is of stop die eerst.</source>
        <translation>Ещё идёт сканирование, подготовка или экспорт. Дождитесь окончания или сначала остановите их.</translation>
    </message>
    <message>
        <source>Reelkeep van deze computer verwijderen?</source>
        <translation>Удалить Reelkeep с этого компьютера?</translation>
    </message>
    <message>
        <source>Herstelschijven worden daarna niet meer alleen-lezen aangekoppeld. Scans op deze computer zijn daarna weg; de schijven zelf blijven ongewijzigd.</source>
        <translation>После этого диски восстановления больше не будут подключаться только для чтения. Сканирования на этом компьютере исчезнут; сами диски не изменятся.</translation>
    </message>
    <message>
        <source>Verwijder</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Annuleer</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>De systeemonderdelen zijn verwijderd.</source>
        <translation>Системные компоненты удалены.</translation>
    </message>
    <message>
        <source>Verplaats Reelkeep naar de prullenmand en sluit af</source>
        <translation>Переместить Reelkeep в корзину и выйти</translation>
    </message>
</context>
<context>
    <name>app::OriginalFileExport</name>
    <message>
        <source>%@ gekopieerde opname heeft een lege beeldenlijst en gaat zo niet open. De inhoud is ongewijzigd gekopieerd. Biedt de lijst aan om haar te herbouwen, kies haar daar dan opnieuw.</source>
        <translation>Скопированная запись (%@) имеет пустой список кадров и в таком виде не открывается. Её содержимое скопировано без изменений. Если список предлагает перестроить её, выберите её там снова.</translation>
    </message>
    <message>
        <source>%@ gekopieerde opnamen hebben een lege beeldenlijst en gaan zo niet open. De inhoud is ongewijzigd gekopieerd. Biedt de lijst aan om ze te herbouwen, kies ze daar dan opnieuw.</source>
        <translation>Скопированные записи (%@) имеют пустой список кадров и в таком виде не открываются. Их содержимое скопировано без изменений. Если список предлагает перестроить их, выберите их там снова.</translation>
    </message>
    <message>
        <source>%@ gekopieerde opname staat maar voor een deel in haar beeldenlijst. Ze gaat misschien open, maar wat na het laatste beeld in die lijst komt, wordt niet afgespeeld.</source>
        <translation>Скопированная запись (%@) лишь частично указана в своём списке кадров. Возможно, она откроется, но то, что идёт после последнего кадра в этом списке, не воспроизводится.</translation>
    </message>
    <message>
        <source>%@ gekopieerde opnamen staan maar voor een deel in hun beeldenlijst. Ze gaan misschien open, maar wat na het laatste beeld in die lijst komt, wordt niet afgespeeld.</source>
        <translation>Скопированные записи (%@) лишь частично указаны в своих списках кадров. Возможно, они откроются, но то, что идёт после последнего кадра в этих списках, не воспроизводится.</translation>
    </message>
    <message>
        <source>%@ herbouwd beeld</source>
        <translation>перестроенных кадров: %@</translation>
    </message>
    <message>
        <source>%@ herbouwde beelden</source>
        <translation>перестроенных кадров: %@</translation>
    </message>
    <message>
        <source>%@ beschadigde ProRes-opname is beeld voor beeld herbouwd en naast de kopie bewaard als "(rebuilt).mov": %@, waarvan %@ hersteld met delen van het beeld ernaast en %@ ontbrekend en getoond als het beeld ervoor.</source>
        <translation>Повреждённая запись ProRes (%@) перестроена кадр за кадром и сохранена рядом с копией как "(rebuilt).mov": %@, из них восстановлено частями соседнего кадра: %@, отсутствует и показано как предыдущий кадр: %@.</translation>
    </message>
    <message>
        <source>%@ beschadigde ProRes-opname is beeld voor beeld herbouwd en naast de kopie bewaard als "(rebuilt).mov": %@, waarvan %@ hersteld met delen van de beelden ernaast en %@ ontbrekend en getoond als het beeld ervoor.</source>
        <translation>Повреждённая запись ProRes (%@) перестроена кадр за кадром и сохранена рядом с копией как "(rebuilt).mov": %@, из них восстановлено частями соседних кадров: %@, отсутствует и показано как предыдущий кадр: %@.</translation>
    </message>
    <message>
        <source>%@ beschadigde ProRes-opnamen zijn beeld voor beeld herbouwd en naast hun kopieën bewaard als "(rebuilt).mov": %@, waarvan %@ hersteld met delen van het beeld ernaast en %@ ontbrekend en getoond als het beeld ervoor.</source>
        <translation>Повреждённые записи ProRes (%@) перестроены кадр за кадром и сохранены рядом со своими копиями как "(rebuilt).mov": %@, из них восстановлено частями соседнего кадра: %@, отсутствует и показано как предыдущий кадр: %@.</translation>
    </message>
    <message>
        <source>%@ beschadigde ProRes-opnamen zijn beeld voor beeld herbouwd en naast hun kopieën bewaard als "(rebuilt).mov": %@, waarvan %@ hersteld met delen van de beelden ernaast en %@ ontbrekend en getoond als het beeld ervoor.</source>
        <translation>Повреждённые записи ProRes (%@) перестроены кадр за кадром и сохранены рядом со своими копиями как "(rebuilt).mov": %@, из них восстановлено частями соседних кадров: %@, отсутствует и показано как предыдущий кадр: %@.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname heeft het geluid behouden zoals het is opgenomen.</source>
        <translation>Перестроенная запись (%@) сохранила звук таким, каким он был записан.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen hebben het geluid behouden zoals het is opgenomen.</source>
        <translation>Перестроенные записи (%@) сохранили звук таким, каким он был записан.</translation>
    </message>
    <message>
        <source>Het geluid is stil waar het in het verloren deel lag.</source>
        <translation>Звук заглушён там, где он находился в утраченной части.</translation>
    </message>
    <message>
        <source>In %@ ervan is het geluid stil waar het in het verloren deel lag.</source>
        <translation>В %@ из них звук заглушён там, где он находился в утраченной части.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname bevat alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opname was dat niet zo, of ze had geen geluid.</source>
        <translation>Перестроенная запись (%@) содержит только изображение. Звук сохраняется, если уцелел собственный список кадров записи или если сам файл указывает, где лежит звук, как это делает файл MXF; у этой записи это было не так, или у неё не было звука.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen bevatten alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opnamen was dat niet zo, of ze hadden geen geluid.</source>
        <translation>Перестроенные записи (%@) содержат только изображение. Звук сохраняется, если уцелел собственный список кадров записи или если сам файл указывает, где лежит звук, как это делает файл MXF; у этих записей это было не так, или у них не было звука.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname zegt niet met welke beeldsnelheid ze is opgenomen en staat op 25 beelden per seconde. Stel de juiste snelheid in je montagesoftware in als ze te snel of te langzaam afspeelt.</source>
        <translation>Перестроенная запись (%@) не указывает, с какой частотой кадров она снята, и воспроизводится с 25 кадрами в секунду. Установите правильную частоту в программе монтажа, если она идёт слишком быстро или слишком медленно.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen zeggen niet met welke beeldsnelheid ze zijn opgenomen en staan op 25 beelden per seconde. Stel de juiste snelheid in je montagesoftware in als ze te snel of te langzaam afspelen.</source>
        <translation>Перестроенные записи (%@) не указывают, с какой частотой кадров они сняты, и воспроизводятся с 25 кадрами в секунду. Установите правильную частоту в программе монтажа, если они идут слишком быстро или слишком медленно.</translation>
    </message>
    <message>
        <source>%@ beschadigde H.264-, H.265- of MPEG-2-opname is herbouwd en naast de kopie bewaard als "(rebuilt).mov": %@ beeld precies zoals opgenomen bewaard.</source>
        <translation>Повреждённая запись H.264, H.265 или MPEG-2 (%@) перестроена и сохранена рядом с копией как "(rebuilt).mov": кадров сохранено точно как записано: %@.</translation>
    </message>
    <message>
        <source>%@ beschadigde H.264-, H.265- of MPEG-2-opname is herbouwd en naast de kopie bewaard als "(rebuilt).mov": %@ beelden precies zoals opgenomen bewaard.</source>
        <translation>Повреждённая запись H.264, H.265 или MPEG-2 (%@) перестроена и сохранена рядом с копией как "(rebuilt).mov": кадров сохранено точно как записано: %@.</translation>
    </message>
    <message>
        <source>%@ beschadigde H.264-, H.265- of MPEG-2-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).mov": %@ beeld precies zoals opgenomen bewaard.</source>
        <translation>Повреждённые записи H.264, H.265 или MPEG-2 (%@) перестроены и сохранены рядом со своими копиями как "(rebuilt).mov": кадров сохранено точно как записано: %@.</translation>
    </message>
    <message>
        <source>%@ beschadigde H.264-, H.265- of MPEG-2-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).mov": %@ beelden precies zoals opgenomen bewaard.</source>
        <translation>Повреждённые записи H.264, H.265 или MPEG-2 (%@) перестроены и сохранены рядом со своими копиями как "(rebuilt).mov": кадров сохранено точно как записано: %@.</translation>
    </message>
    <message>
        <source>%@ beeld kon niet worden bewaard (beschadigd, ontbrekend of gebouwd op een beeld dat dat is): het beeld ervoor blijft zo lang staan.</source>
        <translation>Не удалось сохранить кадров (повреждённых, отсутствующих или построенных на таком кадре): %@; на это время остаётся предыдущий кадр.</translation>
    </message>
    <message>
        <source>%@ beelden konden niet worden bewaard (beschadigd, ontbrekend of gebouwd op een beeld dat dat is): het beeld ervoor blijft zo lang staan.</source>
        <translation>Не удалось сохранить кадров (повреждённых, отсутствующих или построенных на таком кадре): %@; на это время остаётся предыдущий кадр.</translation>
    </message>
    <message>
        <source>Ze heeft het geluid behouden zoals het is opgenomen.</source>
        <translation>Она сохранила звук таким, каким он был записан.</translation>
    </message>
    <message>
        <source>%@ ervan heeft het geluid behouden zoals het is opgenomen.</source>
        <translation>%@ из них сохранила звук таким, каким он был записан.</translation>
    </message>
    <message>
        <source>%@ ervan hebben het geluid behouden zoals het is opgenomen.</source>
        <translation>%@ из них сохранили звук таким, каким он был записан.</translation>
    </message>
    <message>
        <source>In %@ is het geluid stil waar het in het verloren deel lag.</source>
        <translation>В %@ звук заглушён там, где он находился в утраченной части.</translation>
    </message>
    <message>
        <source>%@ ervan bevat alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opname was dat niet zo, of ze had geen geluid.</source>
        <translation>%@ из них содержит только изображение. Звук сохраняется, если уцелел собственный список кадров записи или если сам файл указывает, где лежит звук, как это делает файл MXF; у этой записи это было не так, или у неё не было звука.</translation>
    </message>
    <message>
        <source>%@ ervan bevatten alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opnamen was dat niet zo, of ze hadden geen geluid.</source>
        <translation>%@ из них содержат только изображение. Звук сохраняется, если уцелел собственный список кадров записи или если сам файл указывает, где лежит звук, как это делает файл MXF; у этих записей это было не так, или у них не было звука.</translation>
    </message>
    <message>
        <source>%@ opname is niet herbouwd: wat nodig is om de beelden te lezen, staat er niet meer in. Een camera bewaart dat in de lijst met beelden van de opname, of in het eerste beeld. Exporteer de opname samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw.</source>
        <translation>Запись (%@) не перестроена: того, что нужно для чтения её кадров, в ней больше нет. Камера хранит это в списке кадров записи или в первом кадре. Экспортируйте запись вместе с целой записью той же камеры с теми же настройками или выберите папку с такой записью через ‘Выбрать целую запись той же камеры…’ в меню рядом с диском и экспортируйте снова.</translation>
    </message>
    <message>
        <source>%@ opnamen zijn niet herbouwd: wat nodig is om hun beelden te lezen, staat er niet meer in. Een camera bewaart dat in de lijst met beelden van de opname, of in het eerste beeld. Exporteer ze samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw.</source>
        <translation>Записи (%@) не перестроены: того, что нужно для чтения их кадров, в них больше нет. Камера хранит это в списке кадров записи или в первом кадре. Экспортируйте их вместе с целой записью той же камеры с теми же настройками или выберите папку с такой записью через ‘Выбрать целую запись той же камеры…’ в меню рядом с диском и экспортируйте снова.</translation>
    </message>
    <message>
        <source>%@ beschadigde RED-opname is herbouwd en naast de kopie bewaard als "(rebuilt).R3D": %@ beeld precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet.</source>
        <translation>Повреждённая запись RED (%@) перестроена и сохранена рядом с копией как "(rebuilt).R3D": кадров сохранено точно как записано: %@, в файле, закрытом так, как это делает камера.</translation>
    </message>
    <message>
        <source>%@ beschadigde RED-opname is herbouwd en naast de kopie bewaard als "(rebuilt).R3D": %@ beelden precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet.</source>
        <translation>Повреждённая запись RED (%@) перестроена и сохранена рядом с копией как "(rebuilt).R3D": кадров сохранено точно как записано: %@, в файле, закрытом так, как это делает камера.</translation>
    </message>
    <message>
        <source>%@ beschadigde RED-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).R3D": %@ beeld precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet.</source>
        <translation>Повреждённые записи RED (%@) перестроены и сохранены рядом со своими копиями как "(rebuilt).R3D": кадров сохранено точно как записано: %@, в файлах, закрытых так, как это делает камера.</translation>
    </message>
    <message>
        <source>%@ beschadigde RED-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).R3D": %@ beelden precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet.</source>
        <translation>Повреждённые записи RED (%@) перестроены и сохранены рядом со своими копиями как "(rebuilt).R3D": кадров сохранено точно как записано: %@, в файлах, закрытых так, как это делает камера.</translation>
    </message>
    <message>
        <source>%@ beeld kon niet worden bewaard (beschadigd of ontbrekend) en is weggelaten: de opname is daar zoveel korter.</source>
        <translation>Не удалось сохранить кадров (повреждённых или отсутствующих), они опущены: %@; запись там на столько же короче.</translation>
    </message>
    <message>
        <source>%@ beelden konden niet worden bewaard (beschadigd of ontbrekend) en zijn weggelaten: de opname is daar zoveel korter.</source>
        <translation>Не удалось сохранить кадров (повреждённых или отсутствующих), они опущены: %@; запись там на столько же короче.</translation>
    </message>
    <message>
        <source>Open een herbouwd bestand los in je montagesoftware.</source>
        <translation>Откройте перестроенный файл отдельно в программе монтажа.</translation>
    </message>
    <message>
        <source>%@ beschadigde Canon RAW-opname is herbouwd en naast de kopie bewaard als "(rebuilt).CRM": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>Повреждённая запись Canon RAW (%@) перестроена и сохранена рядом с копией как "(rebuilt).CRM": кадров сохранено точно как записано: %@, со звуком, тайм-кодом и данными камеры, и со списком кадров, который говорит, что содержит файл.</translation>
    </message>
    <message>
        <source>%@ beschadigde Canon RAW-opname is herbouwd en naast de kopie bewaard als "(rebuilt).CRM": %@ beelden precies zoals opgenomen bewaard, met hun geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>Повреждённая запись Canon RAW (%@) перестроена и сохранена рядом с копией как "(rebuilt).CRM": кадров сохранено точно как записано: %@, со звуком, тайм-кодом и данными камеры, и со списком кадров, который говорит, что содержит файл.</translation>
    </message>
    <message>
        <source>%@ beschadigde Canon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).CRM": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>Повреждённые записи Canon RAW (%@) перестроены и сохранены рядом со своими копиями как "(rebuilt).CRM": кадров сохранено точно как записано: %@, со звуком, тайм-кодом и данными камеры, и со списком кадров, который говорит, что содержит файл.</translation>
    </message>
    <message>
        <source>%@ beschadigde Canon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).CRM": %@ beelden precies zoals opgenomen bewaard, met hun geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>Повреждённые записи Canon RAW (%@) перестроены и сохранены рядом со своими копиями как "(rebuilt).CRM": кадров сохранено точно как записано: %@, со звуком, тайм-кодом и данными камеры, и со списком кадров, который говорит, что содержит файл.</translation>
    </message>
    <message>
        <source>%@ beeld kon niet worden bewaard: een beeld naast beelden die wel bewaard konden worden, wordt getoond als het beeld ervoor, en een deel van de opname dat helemaal weg is, is weggelaten.</source>
        <translation>Не удалось сохранить кадров: %@. Кадр рядом с сохранёнными кадрами показан как предыдущий кадр, а полностью утраченная часть записи опущена.</translation>
    </message>
    <message>
        <source>%@ beelden konden niet worden bewaard: een beeld naast beelden die wel bewaard konden worden, wordt getoond als het beeld ervoor, en een deel van de opname dat helemaal weg is, is weggelaten.</source>
        <translation>Не удалось сохранить кадров: %@. Кадр рядом с сохранёнными кадрами показан как предыдущий кадр, а полностью утраченная часть записи опущена.</translation>
    </message>
    <message>
        <source>%@ beschadigde Nikon RAW-opname is herbouwd en naast de kopie bewaard als "(rebuilt).NEV": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>Повреждённая запись Nikon RAW (%@) перестроена и сохранена рядом с копией как "(rebuilt).NEV": кадров сохранено точно как записано: %@, со звуком и со списком кадров, который говорит, что содержит файл.</translation>
    </message>
    <message>
        <source>%@ beschadigde Nikon RAW-opname is herbouwd en naast de kopie bewaard als "(rebuilt).NEV": %@ beelden precies zoals opgenomen bewaard, met hun geluid, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>Повреждённая запись Nikon RAW (%@) перестроена и сохранена рядом с копией как "(rebuilt).NEV": кадров сохранено точно как записано: %@, со звуком и со списком кадров, который говорит, что содержит файл.</translation>
    </message>
    <message>
        <source>%@ beschadigde Nikon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).NEV": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>Повреждённые записи Nikon RAW (%@) перестроены и сохранены рядом со своими копиями как "(rebuilt).NEV": кадров сохранено точно как записано: %@, со звуком и со списком кадров, который говорит, что содержит файл.</translation>
    </message>
    <message>
        <source>%@ beschadigde Nikon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).NEV": %@ beelden precies zoals opgenomen bewaard, met hun geluid, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>Повреждённые записи Nikon RAW (%@) перестроены и сохранены рядом со своими копиями как "(rebuilt).NEV": кадров сохранено точно как записано: %@, со звуком и со списком кадров, который говорит, что содержит файл.</translation>
    </message>
    <message>
        <source>%@ beeld kon niet worden bewaard: waar het geluid ernaast nog over is, wordt het getoond als het beeld ernaast, en waar ook het geluid weg is, is het weggelaten.</source>
        <translation>Не удалось сохранить кадров: %@. Где звук рядом ещё есть, кадр показан как соседний кадр, а где пропал и звук, кадр опущен.</translation>
    </message>
    <message>
        <source>%@ beelden konden niet worden bewaard: waar het geluid ernaast nog over is, wordt het getoond als het beeld ernaast, en waar ook het geluid weg is, is het weggelaten.</source>
        <translation>Не удалось сохранить кадров: %@. Где звук рядом ещё есть, кадры показаны как соседний кадр, а где пропал и звук, кадры опущены.</translation>
    </message>
    <message>
        <source>%@ RAW-opname is niet herbouwd: het eerste deel, dat zegt hoe de camera was ingesteld, is weg. Exporteer de opname samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw.</source>
        <translation>Запись RAW (%@) не перестроена: её первая часть, где указано, как была настроена камера, утрачена. Экспортируйте запись вместе с целой записью той же камеры с теми же настройками или выберите папку с такой записью через ‘Выбрать целую запись той же камеры…’ в меню рядом с диском и экспортируйте снова.</translation>
    </message>
    <message>
        <source>%@ RAW-opnamen zijn niet herbouwd: hun eerste deel, dat zegt hoe de camera was ingesteld, is weg. Exporteer ze samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw.</source>
        <translation>Записи RAW (%@) не перестроены: их первая часть, где указано, как была настроена камера, утрачена. Экспортируйте их вместе с целой записью той же камеры с теми же настройками или выберите папку с такой записью через ‘Выбрать целую запись той же камеры…’ в меню рядом с диском и экспортируйте снова.</translation>
    </message>
    <message>
        <source>%@ RAW-opname bevat een soort gegevens die Reelkeep nog niet opnieuw kan schrijven (zoals geluid dat in de camera is opgenomen, in de nieuwere indeling van RED) en is niet herbouwd. De kopie is exact.</source>
        <translation>Запись RAW (%@) содержит данные, которые Reelkeep пока не умеет записывать заново (например, звук, записанный в камере, в новом формате RED), и не перестроена. Копия точная.</translation>
    </message>
    <message>
        <source>%@ RAW-opnamen bevatten een soort gegevens die Reelkeep nog niet opnieuw kan schrijven (zoals geluid dat in de camera is opgenomen, in de nieuwere indeling van RED) en zijn niet herbouwd. De kopieën zijn exact.</source>
        <translation>Записи RAW (%@) содержат данные, которые Reelkeep пока не умеет записывать заново (например, звук, записанный в камере, в новом формате RED), и не перестроены. Копии точные.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname is op deze computer afgespeeld van het eerste tot het laatste beeld: elk beeld is te zien.</source>
        <translation>Перестроенная запись (%@) воспроизведена на этом компьютере от первого до последнего кадра: виден каждый кадр.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen zijn op deze computer afgespeeld van het eerste tot het laatste beeld: elk beeld is te zien.</source>
        <translation>Перестроенные записи (%@) воспроизведены на этом компьютере от первого до последнего кадра: виден каждый кадр.</translation>
    </message>
    <message>
        <source>%@ herbouwde camera-RAW-opname is niet ter controle afgespeeld: Reelkeep kan geen opnamen van RED, Canon RAW of Nikon RAW afspelen. Open het herbouwde bestand in de software van de cameramaker of in DaVinci Resolve om te zien dat het afspeelt.</source>
        <translation>Перестроенная запись камеры RAW (%@) не воспроизводилась для проверки: Reelkeep не умеет воспроизводить записи RED, Canon RAW и Nikon RAW. Откройте перестроенный файл в программе производителя камеры или в DaVinci Resolve, чтобы убедиться, что он воспроизводится.</translation>
    </message>
    <message>
        <source>%@ herbouwde camera-RAW-opnamen zijn niet ter controle afgespeeld: Reelkeep kan geen opnamen van RED, Canon RAW of Nikon RAW afspelen. Open elk herbouwd bestand in de software van de cameramaker of in DaVinci Resolve om te zien dat het afspeelt.</source>
        <translation>Перестроенные записи камеры RAW (%@) не воспроизводились для проверки: Reelkeep не умеет воспроизводить записи RED, Canon RAW и Nikon RAW. Откройте каждый перестроенный файл в программе производителя камеры или в DaVinci Resolve, чтобы убедиться, что он воспроизводится.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname kon op deze computer niet worden gecontroleerd: de speler van het systeem speelde de opname niet tot het eind af, en niets hier laat zien of dat aan deze computer ligt, die niet elke soort opname afspeelt, of aan het bestand. Bekijk de opname in je montagesoftware.</source>
        <translation>Перестроенную запись (%@) не удалось проверить на этом компьютере: системный проигрыватель не воспроизвёл её до конца, и ничто здесь не показывает, в чём причина — в этом компьютере, который воспроизводит не все виды записей, или в файле. Посмотрите запись в программе монтажа.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen konden op deze computer niet worden gecontroleerd: de speler van het systeem speelde ze niet tot het eind af, en niets hier laat zien of dat aan deze computer ligt, die niet elke soort opname afspeelt, of aan de bestanden. Bekijk ze in je montagesoftware.</source>
        <translation>Перестроенные записи (%@) не удалось проверить на этом компьютере: системный проигрыватель не воспроизвёл их до конца, и ничто здесь не показывает, в чём причина — в этом компьютере, который воспроизводит не все виды записей, или в файлах. Посмотрите их в программе монтажа.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname speelt op deze computer niet tot het eind: %@. Wat ervoor komt, speelt wel. De exacte kopie staat ernaast.</source>
        <translation>Перестроенная запись (%@) не воспроизводится до конца на этом компьютере: %@. То, что идёт раньше, воспроизводится. Точная копия лежит рядом.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen spelen op deze computer niet tot het eind: %@. Wat ervoor komt, speelt wel. Van elke opname staat de exacte kopie ernaast.</source>
        <translation>Перестроенные записи (%@) не воспроизводятся до конца на этом компьютере: %@. То, что идёт раньше, воспроизводится. Точная копия каждой записи лежит рядом.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen spelen op deze computer niet tot het eind: %@; en nog %@ andere. Wat ervoor komt, speelt wel. Van elke opname staat de exacte kopie ernaast.</source>
        <translation>Перестроенные записи (%@) не воспроизводятся до конца на этом компьютере: %@; и ещё %@. То, что идёт раньше, воспроизводится. Точная копия каждой записи лежит рядом.</translation>
    </message>
    <message>
        <source>%@ opname stond bij het exporteren als herbouwd in de lijst, maar bij het lezen van de kopie is geen heel beeld gevonden, dus is er niets uit herbouwd. De kopie is exact.</source>
        <translation>Запись (%@) при экспорте значилась в списке как перестраиваемая, но при чтении копии не нашлось ни одного целого кадра, поэтому из неё ничего не перестроено. Копия точная.</translation>
    </message>
    <message>
        <source>%@ opnamen stonden bij het exporteren als herbouwd in de lijst, maar bij het lezen van de kopieën is geen heel beeld gevonden, dus is er niets uit herbouwd. De kopieën zijn exact.</source>
        <translation>Записи (%@) при экспорте значились в списке как перестраиваемые, но при чтении копий не нашлось ни одного целого кадра, поэтому из них ничего не перестроено. Копии точные.</translation>
    </message>
    <message>
        <source>%@: de kopie is gemaakt, maar het herbouwen is mislukt: %@</source>
        <translation>%@: копия создана, но восстановить запись не удалось: %@</translation>
    </message>
    <message>
        <source>%@ stopt na ongeveer %@ van de %@ beelden</source>
        <translation>%@ останавливается примерно на %@ из %@ кадров</translation>
    </message>
</context>
<context>
    <name>app::OriginalFileExport::ExportError</name>
    <message>
        <source>Het exporteren is gestopt.</source>
        <translation>Экспорт остановлен.</translation>
    </message>
</context>
<context>
    <name>app::SimplePreviewStatus</name>
    <message>
        <source>In wachtrij</source>
        <translation>В очереди</translation>
    </message>
    <message>
        <source>Catalogus voorbereiden</source>
        <translation>Подготовка каталога</translation>
    </message>
    <message>
        <source>Schijf controleren</source>
        <translation>Проверка диска</translation>
    </message>
    <message>
        <source>Voorbeeldframes lezen</source>
        <translation>Чтение кадров предпросмотра</translation>
    </message>
    <message>
        <source>Decoderen</source>
        <translation>Декодирование</translation>
    </message>
    <message>
        <source>Voorbeeld beschikbaar</source>
        <translation>Предпросмотр доступен</translation>
    </message>
    <message>
        <source>Gedeeltelijk beschikbaar</source>
        <translation>Доступен частично</translation>
    </message>
    <message>
        <source>Voorbeeld mislukt</source>
        <translation>Не удалось создать предпросмотр</translation>
    </message>
    <message>
        <source>Voorbeeld geannuleerd</source>
        <translation>Предпросмотр отменён</translation>
    </message>
    <message>
        <source>Voorbeeld stoppen…</source>
        <translation>Остановка предпросмотра…</translation>
    </message>
    <message>
        <source>Schijfcontrole mislukt</source>
        <translation>Проверка диска не удалась</translation>
    </message>
</context>
<context>
    <name>app::SoftwareUpdate</name>
    <message>
        <source>Reelkeep is bezig. Updates wachten tot de scan, voorbereiding of export klaar is.</source>
        <translation>Reelkeep занят. Обновления ждут окончания сканирования, подготовки или экспорта.</translation>
    </message>
</context>
<context>
    <name>app::NetworkUpdaterController</name>
    <message>
        <source>Zoeken naar updates mislukte: de handtekening van het updatebericht klopt niet.</source>
        <translation>Не удалось проверить обновления: подпись сообщения об обновлении недействительна.</translation>
    </message>
    <message>
        <source>Zoeken naar updates mislukte: het updatebericht is onleesbaar.</source>
        <translation>Не удалось проверить обновления: сообщение об обновлении не читается.</translation>
    </message>
</context>
<context>
    <name>app::UpdateDialogs</name>
    <message>
        <source>Software-update</source>
        <translation>Обновление программы</translation>
    </message>
    <message>
        <source>Reelkeep %@ is beschikbaar. Wil je het installatiebestand downloaden?</source>
        <translation>Доступна версия Reelkeep %@. Загрузить установочный файл?</translation>
    </message>
    <message>
        <source>Downloaden</source>
        <translation>Загрузить</translation>
    </message>
    <message>
        <source>Niet nu</source>
        <translation>Не сейчас</translation>
    </message>
    <message>
        <source>Je gebruikt de nieuwste versie van Reelkeep (%@).</source>
        <translation>Вы используете новейшую версию Reelkeep (%@).</translation>
    </message>
    <message>
        <source>De download begint zodra de scan, voorbereiding of export klaar is.</source>
        <translation>Загрузка начнётся, как только завершится сканирование, подготовка или экспорт.</translation>
    </message>
    <message>
        <source>%@ staat in %@. Installeer het met het pakketinstallatieprogramma van je systeem.</source>
        <translation>%@ находится в %@. Установите его установщиком пакетов вашей системы.</translation>
    </message>
    <message>
        <source>Toon in map</source>
        <translation>Показать в папке</translation>
    </message>
</context>
<context>
    <name>app::DiskControl</name>
    <message>
        <source>Het systeem heeft uitwerpen niet bevestigd. Laat de schijf aangesloten en probeer opnieuw.</source>
        <translation>Система не подтвердила извлечение. Оставьте диск подключённым и повторите попытку.</translation>
    </message>
</context>
<context>
    <name>app::Following</name>
    <message>
        <source>Opname %@: %@</source>
        <translation>Запись %@: %@</translation>
    </message>
</context>
<context>
    <name>app::GroupExtractionFailure</name>
    <message>
        <source>Geannuleerd</source>
        <translation>Отменено</translation>
    </message>
    <message>
        <source>Stoppen is niet bevestigd. De achtergrondopdracht kan nog actief zijn.</source>
        <translation>Остановка не подтверждена. Фоновая задача может всё ещё выполняться.</translation>
    </message>
</context>
<context>
    <name>app::SourceBlocksChanged</name>
    <message>
        <source>Een benodigd blok voor deze video is veranderd sinds de scan. Deze video is niet uitgelezen. Je kunt andere video's proberen; de scan blijft bewaard.</source>
        <translation>Блок, нужный этому видео, изменился после сканирования. Это видео не прочитано. Можно попробовать другие видео; сканирование сохранено.</translation>
    </message>
</context>
<context>
    <name>app::PreviewVideoPlayer</name>
    <message>
        <source>Afspelen</source>
        <translation>Воспроизвести</translation>
    </message>
    <message>
        <source>Pauzeren</source>
        <translation>Пауза</translation>
    </message>
</context>
<context>
    <name>app::FragmentMovieSheet</name>
    <message>
        <source>Sluiten</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Preview met watermerk · %@ · de preview speelt zonder geluid</source>
        <translation>Превью с водяным знаком · %@ · превью воспроизводится без звука</translation>
    </message>
    <message>
        <source>Deze preview kan hier niet worden afgespeeld.</source>
        <translation>Этот предпросмотр нельзя воспроизвести здесь.</translation>
    </message>
    <message>
        <source>De timing van de preview bevestigt de oorspronkelijke opnamesnelheid en volgorde niet.</source>
        <translation>Тайминг превью не подтверждает исходную скорость и порядок записи.</translation>
    </message>
    <message>
        <source>%@. Een ProRes-export past dezelfde reparatie toe; BRAW bewaart de teruggehaalde RAW-beeldgegevens.</source>
        <translation>%@. Экспорт в ProRes применяет то же восстановление; BRAW сохраняет восстановленные данные RAW-изображения.</translation>
    </message>
</context>
<context>
    <name>app::SceneAnalysisIO</name>
    <message>
        <source>Mogelijk deel · speelt af op 50 fps · geen geluid</source>
        <translation>Возможный фрагмент · воспроизводится с частотой 50 кадров/с · без звука</translation>
    </message>
</context>
<context>
    <name>app::preparation_rules</name>
    <message>
        <source>Opname %@: %@ beelden konden niet worden gelezen.</source>
        <translation>Запись %@: не удалось прочитать кадров: %@.</translation>
    </message>
    <message>
        <source>Opname %@: %@ beeld kon niet worden gelezen.</source>
        <translation>Запись %@: не удалось прочитать кадров: %@.</translation>
    </message>
</context>
<context>
    <name>app::preparation_texts</name>
    <message>
        <source>Een overzicht van je beelden maken: opname %@, %@ van %@…</source>
        <translation>Создание обзора ваших кадров: запись %@, %@ из %@…</translation>
    </message>
    <message>
        <source>Beelden %@–%@ van %@ uit opname %@ lezen…</source>
        <translation>Чтение кадров %@–%@ из %@ записи %@…</translation>
    </message>
    <message>
        <source>Opname %@ wordt voorbereid: beeld %@ van %@…</source>
        <translation>Подготовка записи %@: кадр %@ из %@…</translation>
    </message>
    <message>
        <source>Opname %@ wordt voorbereid…</source>
        <translation>Подготовка записи %@…</translation>
    </message>
    <message>
        <source>De beelden van opname %@ worden gecontroleerd op schade en scènewissels…</source>
        <translation>Проверка кадров записи %@ на повреждения и смену сцен…</translation>
    </message>
    <message>
        <source>Preview %@ van %@ voor opname %@ maken…</source>
        <translation>Создание превью %@ из %@ для записи %@…</translation>
    </message>
    <message>
        <source>Deze opname heeft ongeveer %@ GB vrije ruimte nodig om voor te bereiden. Maak ruimte vrij op de werkschijven en ga verder; je scan en bewaarde beelden blijven bewaard.</source>
        <translation>Для подготовки этой записи нужно около %@ ГБ свободного места. Освободите место на рабочих дисках и продолжите; ваше сканирование и сохранённые кадры сохранятся.</translation>
    </message>
</context>
<context>
    <name>app::FrameSampleStrip</name>
    <message>
        <source>%@ beelden uit deze opname, verspreid over haar lengte. Het exporteren bouwt de hele opname op.</source>
        <translation>Кадров из этой записи, по всей её длине: %@. При экспорте запись восстанавливается целиком.</translation>
    </message>
    <message>
        <source>%@ beelden uit dit bestand, verspreid over zijn lengte. Terugbrengen kopieert het hele bestand.</source>
        <translation>Кадров из этого файла, по всей его длине: %@. При восстановлении файл копируется целиком.</translation>
    </message>
</context>
<context>
    <name>app::FrameSamples::LoadFailure</name>
    <message>
        <source>Geannuleerd</source>
        <translation>Отменено</translation>
    </message>
</context>
<context>
    <name>app::FrameSamples::NothingToShow</name>
    <message>
        <source>Van deze opname kan Reelkeep vooraf geen beelden tonen.</source>
        <translation>Reelkeep не может заранее показать кадры этой записи.</translation>
    </message>
</context>
<context>
    <name>app::reference_guidance</name>
    <message>
        <source>Op je schijf zoeken naar hele clips in de ontbrekende formaten…</source>
        <translation>Поиск на диске целых клипов в недостающих форматах…</translation>
    </message>
    <message>
        <source>Op je schijf zoeken naar hele clips om het geluid van deze opnamen van te leren…</source>
        <translation>Поиск на диске целых клипов, чтобы изучить звук этих записей…</translation>
    </message>
    <message>
        <source>Een lange clip (%@) van je schijf kopiëren om er het formaat van te leren. Dit kan een paar minuten duren…</source>
        <translation>Копирование длинного клипа (%@) с диска, чтобы изучить его формат. Это может занять несколько минут…</translation>
    </message>
    <message>
        <source>Voor %@ × %@ is een passend referentieprofiel nodig. Kies een referentiemap om verder te gaan.</source>
        <translation>Для %@ × %@ нужен подходящий эталонный профиль. Выберите папку с эталонами, чтобы продолжить.</translation>
    </message>
    <message>
        <source>Je schijf heeft geen hele clip die is opgenomen in %@ × %@, en die heeft deze opname nodig om te worden gelezen. Heb je een clip van dezelfde camera in dat formaat, kies dan de map ervan om verder te gaan.</source>
        <translation>На диске нет целого клипа, снятого в %@ × %@, а эта запись нуждается в нём, чтобы её можно было прочитать. Если у вас есть клип с той же камеры в этом формате, выберите его папку, чтобы продолжить.</translation>
    </message>
    <message>
        <source>Je schijf heeft hele clips, maar alleen lange, en deze computer heeft te weinig vrije ruimte om er een te kopiëren en er het formaat van te leren: op de systeemschijf is even %@ nodig en er is %@ vrij. Maak daar ruimte vrij en ga verder. Of kies, als je een korte clip van dezelfde camera in %@ × %@ hebt, de map ervan om verder te gaan.</source>
        <translation>На диске есть целые клипы, но только длинные, а на этом компьютере слишком мало свободного места, чтобы скопировать один и изучить его формат: системному диску ненадолго нужно %@, а свободно %@. Освободите там место и продолжите. Или, если у вас есть короткий клип с той же камеры в %@ × %@, выберите его папку, чтобы продолжить.</translation>
    </message>
    <message>
        <source>Een paar seconden die je nu met dezelfde camera opneemt, in de resolutie van de verloren opname, zijn genoeg.</source>
        <translation>Достаточно нескольких секунд, снятых сейчас той же камерой в разрешении потерянной записи.</translation>
    </message>
</context>
<context>
    <name>app::RecordingOverview</name>
    <message>
        <source>De voorbeeldbeelden van deze opname konden niet worden geopend.</source>
        <translation>Не удалось открыть образцы кадров этой записи.</translation>
    </message>
    <message>
        <source>Elk voorbeeldbeeld van deze opname ligt in een deel van de schijf dat na het zoeken is veranderd.</source>
        <translation>Каждый образец кадра этой записи находится в части диска, которая изменилась после поиска.</translation>
    </message>
</context>
<context>
    <name>app::SampleStrip</name>
    <message>
        <source>Nog geen voorbeeldbeelden</source>
        <translation>Образцов кадров пока нет</translation>
    </message>
    <message>
        <source>%@ voorbeeldbeeld van opname %@</source>
        <translation>%@ образец кадра записи %@</translation>
    </message>
    <message>
        <source>%@ voorbeeldbeelden van opname %@</source>
        <translation>%@ образцов кадров записи %@</translation>
    </message>
</context>
<context>
    <name>app::AboutView</name>
    <message>
        <source>Camerabeelden terugvinden, bekijken en veilig herstellen. De bron blijft alleen-lezen; uitvoer wordt als nieuw bestand op een andere schijf opgeslagen.</source>
        <translation>Находите, просматривайте и безопасно восстанавливайте съёмку с камер. Источник остаётся только для чтения; результат сохраняется новым файлом на другом диске.</translation>
    </message>
    <message>
        <source>Versie %@ · build %@</source>
        <translation>Версия %@ · сборка %@</translation>
    </message>
    <message>
        <source>Technische versiegegevens</source>
        <translation>Технические сведения о версии</translation>
    </message>
    <message>
        <source>Niet geladen</source>
        <translation>Не загружено</translation>
    </message>
    <message>
        <source>Versie</source>
        <translation>Версия</translation>
    </message>
    <message>
        <source>Build</source>
        <translation>Сборка</translation>
    </message>
    <message>
        <source>Engine SHA-256</source>
        <translation>SHA-256 движка</translation>
    </message>
    <message>
        <source>SDK-helper SHA-256</source>
        <translation>SHA-256 помощника SDK</translation>
    </message>
    <message>
        <source>Engine-herkomst</source>
        <translation>Происхождение движка</translation>
    </message>
    <message>
        <source>Open-sourcelicenties</source>
        <translation>Лицензии открытого ПО</translation>
    </message>
</context>
<context>
    <name>app::HelpView</name>
    <message>
        <source>Reelkeep Help</source>
        <translation>Справка Reelkeep</translation>
    </message>
    <message>
        <source>Je schijf blijft zoals hij is</source>
        <translation>Ваш диск остаётся как есть</translation>
    </message>
    <message>
        <source>Wat je herstelt wordt als nieuw bestand naar een andere schijf geschreven. Bestaande bestanden worden nooit overschreven.</source>
        <translation>Восстановленное записывается новым файлом на другой диск. Существующие файлы никогда не перезаписываются.</translation>
    </message>
    <message>
        <source>Gebruik de schijf niet meer tot je klaar bent: alles wat erop wordt geschreven kan beeld overschrijven dat er nu nog staat.</source>
        <translation>Не пользуйтесь диском, пока не закончите: всё, что на него запишется, может затереть кадры, которые там ещё есть.</translation>
    </message>
    <message>
        <source>De eerste keer</source>
        <translation>В первый раз</translation>
    </message>
    <message>
        <source>Zo werkt het</source>
        <translation>Как это работает</translation>
    </message>
    <message>
        <source>Kies de schijf waarop je beelden stonden en laat Reelkeep zoeken. Het leest de hele schijf één keer; bij een grote schijf duurt dat uren. Je kunt stoppen en later verdergaan.</source>
        <translation>Выберите диск, на котором были ваши кадры, и дайте Reelkeep выполнить поиск. Он прочитает весь диск один раз; на большом диске это займёт часы. Можно остановиться и продолжить позже.</translation>
    </message>
    <message>
        <source>Je ziet één lijst met wat terug kan: bestanden die nog heel zijn, en opnamen die beeld voor beeld worden herbouwd. Waar dat kan, bekijk je ze eerst.</source>
        <translation>Вы видите один список того, что можно вернуть: файлы, которые ещё целы, и записи, которые восстанавливаются кадр за кадром. Где возможно, вы сначала их просматриваете.</translation>
    </message>
    <message>
        <source>Kies wat je wilt en haal het terug, naar een andere schijf met genoeg vrije ruimte. Nooit naar de schijf waarvan je herstelt.</source>
        <translation>Выберите нужное и верните его на другой диск с достаточным свободным местом. Никогда — на диск, с которого вы восстанавливаете.</translation>
    </message>
    <message>
        <source>Speel daarna af wat belangrijk is, van begin tot eind.</source>
        <translation>Затем воспроизведите важное от начала до конца.</translation>
    </message>
    <message>
        <source>Wat een resultaat betekent</source>
        <translation>Что означает результат</translation>
    </message>
    <message>
        <source>Gevonden: de scan herkent beeld op de schijf. Het is daarmee nog niet hersteld.</source>
        <translation>Найдено: сканирование распознаёт кадры на диске. Это ещё не значит, что они восстановлены.</translation>
    </message>
    <message>
        <source>Preview: beelden ervan zijn gedecodeerd en je kunt ze bekijken. Andere beelden kunnen nog ontbreken of beschadigd zijn.</source>
        <translation>Просмотр: кадры из записи декодированы, и их можно посмотреть. Другие кадры могут отсутствовать или быть повреждены.</translation>
    </message>
    <message>
        <source>Teruggehaald: er is een nieuw bestand geschreven en gecontroleerd. Dat bewijst niet dat elk beeld afspeelt; speel belangrijke opnamen daarom helemaal af.</source>
        <translation>Восстановлено: новый файл записан и проверен. Это не доказывает, что воспроизводится каждый кадр; поэтому просматривайте важные записи целиком.</translation>
    </message>
    <message>
        <source>Formaten en grenzen</source>
        <translation>Форматы и ограничения</translation>
    </message>
    <message>
        <source>Bestanden die nog heel zijn, komen terug zoals ze waren: in hun eigen formaat, met geluid en mappen, zonder omzetten.</source>
        <translation>Файлы, которые ещё целы, возвращаются такими, какими были: в своём формате, со звуком и папками, без преобразования.</translation>
    </message>
    <message>
        <source>Beschadigde opnamen worden beeld voor beeld herbouwd: Blackmagic RAW, ProRes, H.264, H.265, MPEG-2, RED, Canon RAW en Nikon RAW. Een herbouwde opname komt naast een exacte kopie van wat er op de schijf stond. Blackmagic RAW komt terug in stukken, zonder de stukken die te zwaar beschadigd zijn.</source>
        <translation>Повреждённые записи восстанавливаются кадр за кадром: Blackmagic RAW, ProRes, H.264, H.265, MPEG-2, RED, Canon RAW и Nikon RAW. Рядом с восстановленной записью кладётся точная копия того, что было на диске. Blackmagic RAW возвращается частями, без слишком сильно повреждённых частей.</translation>
    </message>
    <message>
        <source>Geluid komt mee waar het nog op de schijf staat. Beeld dat ontbreekt, wordt opgevuld met het beeld ervoor of weggelaten; het resultaat zegt wat er is gebeurd.</source>
        <translation>Звук возвращается там, где он ещё есть на диске. Недостающие кадры заполняются предыдущим кадром или пропускаются; в результате сказано, что произошло.</translation>
    </message>
    <message>
        <source>Mist een opname het deel dat zegt hoe de camera was ingesteld, dan is een hele opname van dezelfde camera met dezelfde instellingen nodig. Staat die niet op de schijf, kies dan een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf.</source>
        <translation>Если в записи нет части, где сказано, как была настроена камера, нужна целая запись с той же камеры с теми же настройками. Если на диске такой нет, выберите папку с такой записью через «Выбрать целую запись с той же камеры…» в меню рядом с диском.</translation>
    </message>
    <message>
        <source>Alleen voor Blackmagic RAW is de gratis software Blackmagic RAW van Blackmagic Design nodig, versie %@. Reelkeep zegt het als een schijf zulke opnamen heeft en de software ontbreekt.</source>
        <translation>Только для Blackmagic RAW нужна бесплатная программа Blackmagic RAW от Blackmagic Design версии %@. Reelkeep сообщит, если на диске есть такие записи, а программы нет.</translation>
    </message>
    <message>
        <source>Beeld dat is overschreven is weg. Geen enkel programma haalt dat terug. Daarom zie je eerst wat er is gevonden.</source>
        <translation>Перезаписанные кадры утрачены. Ни одна программа их не вернёт. Поэтому сначала вы видите, что было найдено.</translation>
    </message>
    <message>
        <source>Nieuwe versies installeer je vanuit het programma. Tijdens een scan, voorbereiding of export wordt niets gezocht of geïnstalleerd.</source>
        <translation>Новые версии устанавливаются из самой программы. Во время сканирования, подготовки или экспорта ничего не ищется и не устанавливается.</translation>
    </message>
    <message>
        <source>Verwijderen en bijwerken</source>
        <translation>Удаление и обновление</translation>
    </message>
    <message>
        <source>Installeer Reelkeep als beheerder in %@ en open het daar. Staat het ergens anders, dan biedt het aan zichzelf daarheen te kopiëren.</source>
        <translation>Установите Reelkeep от имени администратора в %@ и откройте его оттуда. Если он находится в другом месте, он предложит скопировать себя туда.</translation>
    </message>
    <message>
        <source>Linux kent geen toestemming per programma om schijven te lezen: de systeemhelper leest ze als root. Heeft een beheerder zijn dienst in systemd van schijven afgeschermd, dan wijst Reelkeep je de weg.</source>
        <translation>В Linux нет разрешения на чтение дисков для отдельных программ: системный помощник читает их от имени root. Если администратор изолировал его службу от дисков в systemd, Reelkeep подскажет, что делать.</translation>
    </message>
    <message>
        <source>Onder Instellingen verwijder je Reelkeep van deze computer, met de systeemhelper en de opgeslagen scans. Je geëxporteerde bestanden en je werkmap blijven staan.</source>
        <translation>В настройках вы удаляете Reelkeep с этого компьютера вместе с системным помощником и сохранёнными сканированиями. Экспортированные файлы и рабочая папка остаются.</translation>
    </message>
    <message>
        <source>Reelkeep leest de schijf waarvan je herstelt en verandert er niets aan. Een schijf die het beschermt wordt alleen-lezen geopend, zodat ook Linux er niets op schrijft.</source>
        <translation>Reelkeep читает диск, с которого вы восстанавливаете, и ничего на нём не меняет. Диск, который он защищает, открывается только для чтения, так что и Linux ничего на него не записывает.</translation>
    </message>
    <message>
        <source>Reelkeep registreert een systeemhelper bij systemd, die je schijf alleen-lezen opent. pkexec vraagt daarvoor om het wachtwoord van een beheerder. Ontbreekt pkexec, dan toont Reelkeep het commando dat een beheerder als root in een terminal uitvoert.</source>
        <translation>Reelkeep регистрирует в systemd системного помощника, который открывает ваш диск только для чтения. Для этого pkexec запрашивает пароль администратора. Если pkexec нет, Reelkeep показывает команду, которую администратор выполняет от имени root в терминале.</translation>
    </message>
    <message>
        <source>Sluit je schijf pas aan als Reelkeep zegt dat het kan. Dan opent het hem alleen-lezen, zodat Linux er niets op schrijft.</source>
        <translation>Подключайте диск только тогда, когда Reelkeep скажет, что можно. Тогда он откроет его только для чтения, и Linux ничего на него не запишет.</translation>
    </message>
    <message>
        <source>Ben je klaar, kies dan ‘Schijf veilig uitwerpen’. Reelkeep werpt de schijf uit met udisks2 (udisksctl, uit het pakket udisks2), namens jou en zonder wachtwoord; daarna kun je hem loskoppelen.</source>
        <translation>Когда закончите, выберите «Безопасно извлечь диск». Reelkeep извлекает диск через udisks2 (udisksctl из пакета udisks2) от вашего имени и без пароля; после этого его можно отключить.</translation>
    </message>
</context>
<context>
    <name>app::SettingsView</name>
    <message>
        <source>Werkmap</source>
        <translation>Рабочая папка</translation>
    </message>
    <message>
        <source>Kies werkmap…</source>
        <translation>Выбрать рабочую папку…</translation>
    </message>
    <message>
        <source>Reelkeep bewaart zijn werkbestanden en herstelresultaten onder deze map. Aan de schijf waarvan je herstelt verandert niets.</source>
        <translation>Reelkeep хранит свои рабочие файлы и результаты восстановления в этой папке. На диске, с которого вы восстанавливаете, ничего не меняется.</translation>
    </message>
    <message>
        <source>Systeemhelper</source>
        <translation>Системный помощник</translation>
    </message>
    <message>
        <source>Registreer systeemhelper</source>
        <translation>Зарегистрировать системного помощника</translation>
    </message>
    <message>
        <source>Deze build staat geen helperregistratie toe.</source>
        <translation>Эта сборка не разрешает регистрировать помощника.</translation>
    </message>
    <message>
        <source>Toon in bestandsbeheer</source>
        <translation>Показать в файловом менеджере</translation>
    </message>
    <message>
        <source>Zet systeemhelper aan</source>
        <translation>Включить системного помощника</translation>
    </message>
    <message>
        <source>Open werkmap</source>
        <translation>Открыть рабочую папку</translation>
    </message>
</context>
<context>
    <name>app::braw_export_texts</name>
    <message>
        <source>Bereid deze beelden opnieuw voor voordat je BRAW exporteert. De bewaarde keuze moet exact tegen de bronbeelden worden gecontroleerd.</source>
        <translation>Подготовьте эти кадры заново, прежде чем экспортировать BRAW. Сохранённый выбор должен быть точно сверен с исходными кадрами.</translation>
    </message>
    <message>
        <source>Er is niet genoeg vrije ruimte voor de BRAW-export. Maak ruimte vrij of kies een andere bestemming en probeer het opnieuw.</source>
        <translation>Недостаточно свободного места для экспорта BRAW. Освободите место или выберите другое место назначения и повторите попытку.</translation>
    </message>
    <message>
        <source>Sommige teruggehaalde RAW-beelden kunnen niet worden gelezen. Deze BRAW-export is niet opgeslagen. Probeer de gerepareerde ProRes-export.</source>
        <translation>Некоторые восстановленные кадры RAW не удаётся прочитать. Этот экспорт BRAW не сохранён. Попробуйте экспорт в исправленный ProRes.</translation>
    </message>
    <message>
        <source>BRAW-deel %@ van %@ lezen: beeld %@ van %@…</source>
        <translation>Чтение части BRAW %@ из %@: кадр %@ из %@…</translation>
    </message>
    <message>
        <source>BRAW-deel %@ van %@ controleren: beeld %@ van %@…</source>
        <translation>Проверка части BRAW %@ из %@: кадр %@ из %@…</translation>
    </message>
</context>
<context>
    <name>app::SimplePreviewGallery</name>
    <message>
        <source>Beeld %@</source>
        <translation>Кадр %@</translation>
    </message>
    <message>
        <source>Steekproef %@ van %@</source>
        <translation>Образец %@ из %@</translation>
    </message>
    <message>
        <source>Video %@</source>
        <translation>Видео %@</translation>
    </message>
    <message>
        <source>Sluiten</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Voorbeeld laden…</source>
        <translation>Загрузка предпросмотра…</translation>
    </message>
    <message>
        <source>Maak voorbeeld</source>
        <translation>Создать предпросмотр</translation>
    </message>
    <message>
        <source>Klein voorbeeldfilmpje met watermerk</source>
        <translation>Небольшой предпросмотр-ролик с водяным знаком</translation>
    </message>
    <message>
        <source>Een reeks gevonden steekproeven; dit is geen doorlopend herstelde video.</source>
        <translation>Серия найденных образцов; это не непрерывно восстановленное видео.</translation>
    </message>
    <message>
        <source>Vorig beeld</source>
        <translation>Предыдущий кадр</translation>
    </message>
    <message>
        <source>Volgend beeld</source>
        <translation>Следующий кадр</translation>
    </message>
    <message>
        <source>Deze beelden zijn steekproeven, geen volledige afspeelcontrole.</source>
        <translation>Эти кадры — образцы, а не полная проверка воспроизведения.</translation>
    </message>
    <message>
        <source>Alleen beeld · geen audio</source>
        <translation>Только изображение · без звука</translation>
    </message>
    <message>
        <source>Geen voorbeeld beschikbaar.</source>
        <translation>Предпросмотр недоступен.</translation>
    </message>
    <message>
        <source>%@ van %@ steekproeven beschikbaar</source>
        <translation>Доступно образцов: %@ из %@</translation>
    </message>
</context>
<context>
    <name>app::CopiedCategory</name>
    <message>
        <source>Alles</source>
        <translation>Все</translation>
    </message>
    <message>
        <source>Geen</source>
        <translation>Ничего</translation>
    </message>
    <message>
        <source>%@ bestand</source>
        <translation>Файлов: %@</translation>
    </message>
    <message>
        <source>%@ bestanden</source>
        <translation>Файлов: %@</translation>
    </message>
    <message>
        <source>%@ gekozen</source>
        <translation>Выбрано: %@</translation>
    </message>
</context>
<context>
    <name>app::CopiedGroup</name>
    <message>
        <source>Teruggekopieerd zoals ze waren</source>
        <translation>Копируются как были</translation>
    </message>
    <message>
        <source>Hele bestanden in hun eigen formaat, met hun geluid en mappen. Zonder limiet.</source>
        <translation>Целые файлы в своём формате, со звуком и папками. Без ограничений.</translation>
    </message>
    <message>
        <source>%@ opname kon niet worden beoordeeld in de tijd die de lijst neemt. Ze wordt teruggekopieerd zoals ze is: of ze opent, is niet bekend, en als ze beschadigd is, wordt ze niet herbouwd.</source>
        <translation>Записей, которые не удалось оценить за время составления списка: %@. Она копируется как есть: откроется ли она, неизвестно, и если она повреждена, она не восстанавливается.</translation>
    </message>
    <message>
        <source>%@ opnamen konden niet worden beoordeeld in de tijd die de lijst neemt. Ze worden teruggekopieerd zoals ze zijn: of ze openen, is niet bekend, en een beschadigde ertussen wordt niet herbouwd.</source>
        <translation>Записей, которые не удалось оценить за время составления списка: %@. Они копируются как есть: откроются ли они, неизвестно, а повреждённая среди них не восстанавливается.</translation>
    </message>
</context>
<context>
    <name>app::FindingsListModel</name>
    <message>
        <source>Toon meer</source>
        <translation>Показать ещё</translation>
    </message>
    <message>
        <source>Selecteer bestand %@</source>
        <translation>Выбрать файл %@</translation>
    </message>
</context>
<context>
    <name>app::GroupHeader</name>
    <message>
        <source>Alles</source>
        <translation>Все</translation>
    </message>
    <message>
        <source>Geen</source>
        <translation>Ничего</translation>
    </message>
    <message>
        <source>%@ van %@ gekozen</source>
        <translation>Выбрано %@ из %@</translation>
    </message>
</context>
<context>
    <name>app::RecoveryBar</name>
    <message>
        <source>Opslaan in</source>
        <translation>Сохранить в</translation>
    </message>
    <message>
        <source>Kies…</source>
        <translation>Выбрать…</translation>
    </message>
    <message>
        <source>Nog niets om te kiezen. Wat de zoektocht vindt, kun je hier kiezen.</source>
        <translation>Пока выбирать нечего. Найденное поиском можно будет выбрать здесь.</translation>
    </message>
    <message>
        <source>Kies wat je wilt terughalen.</source>
        <translation>Выберите, что хотите вернуть.</translation>
    </message>
    <message>
        <source>%@ bestand om terug te kopiëren · %@</source>
        <translation>Файлов к копированию: %@ · %@</translation>
    </message>
    <message>
        <source>%@ bestanden om terug te kopiëren · %@</source>
        <translation>Файлов к копированию: %@ · %@</translation>
    </message>
    <message>
        <source>%@ opname om te herbouwen · %@ aan beeld</source>
        <translation>Записей к восстановлению: %@ · %@ изображения</translation>
    </message>
    <message>
        <source>%@ opnamen om te herbouwen · %@ aan beeld</source>
        <translation>Записей к восстановлению: %@ · %@ изображения</translation>
    </message>
    <message>
        <source>Een map op een andere schijf</source>
        <translation>Папка на другом диске</translation>
    </message>
    <message>
        <source>Terughalen…</source>
        <translation>Вернуть…</translation>
    </message>
    <message>
        <source>%@ onderdeel terughalen…</source>
        <translation>Вернуть элементов: %@…</translation>
    </message>
    <message>
        <source>%@ onderdelen terughalen…</source>
        <translation>Вернуть элементов: %@…</translation>
    </message>
</context>
<context>
    <name>app::fragment_export_texts</name>
    <message>
        <source>Kies een map op een andere schijf voor je delen</source>
        <translation>Выберите папку на другом диске для ваших фрагментов</translation>
    </message>
    <message>
        <source>Blackmagic RAW herbouwen: %@ van %@…</source>
        <translation>Восстановление Blackmagic RAW: %@ из %@…</translation>
    </message>
    <message>
        <source>%@ Blackmagic RAW-opname is herbouwd en zonder watermerk bewaard.</source>
        <translation>Записей Blackmagic RAW восстановлено и сохранено без водяного знака: %@.</translation>
    </message>
    <message>
        <source>%@ Blackmagic RAW-opnamen zijn herbouwd en zonder watermerk bewaard.</source>
        <translation>Записей Blackmagic RAW восстановлено и сохранено без водяного знака: %@.</translation>
    </message>
    <message>
        <source>Alleen beeld: een ProRes-kopie bevat geen geluid.</source>
        <translation>Только изображение: копия ProRes не содержит звука.</translation>
    </message>
    <message>
        <source>Het herbouwen van Blackmagic RAW is gestopt. Wat klaar was, blijft bewaard.</source>
        <translation>Восстановление Blackmagic RAW остановлено. Готовое сохранено.</translation>
    </message>
    <message>
        <source>Het herbouwen van Blackmagic RAW is mislukt: %@. Wat klaar was, blijft bewaard.</source>
        <translation>Не удалось восстановить Blackmagic RAW: %@. Готовое сохранено.</translation>
    </message>
    <message>
        <source>Het referentieprofiel van deze preview is niet beschikbaar. Kies dezelfde referentiemap en probeer het opnieuw.</source>
        <translation>Эталонный профиль этого предпросмотра недоступен. Выберите ту же папку с эталонами и повторите попытку.</translation>
    </message>
</context>
<context>
    <name>app::movie_picture_texts</name>
    <message>
        <source>Blackmagic RAW herbouwen: %@ van %@, beeld %@ van %@…</source>
        <translation>Восстановление Blackmagic RAW: %@ из %@, кадр %@ из %@…</translation>
    </message>
</context>
<context>
    <name>app::PhysicalDeviceSelectionView</name>
    <message>
        <source>Gevonden schijf</source>
        <translation>Найденный диск</translation>
    </message>
    <message>
        <source>Geen externe schijf gevonden</source>
        <translation>Внешний диск не найден</translation>
    </message>
    <message>
        <source>Sluit de schijf aan en kies Vernieuw.</source>
        <translation>Подключите диск и выберите «Обновить».</translation>
    </message>
    <message>
        <source>Veilige systeemtoegang is klaar</source>
        <translation>Безопасный доступ к системе готов</translation>
    </message>
    <message>
        <source>Geef toestemming</source>
        <translation>Дать разрешение</translation>
    </message>
    <message>
        <source>Systeemtoegang wordt automatisch voorbereid</source>
        <translation>Доступ к системе подготавливается автоматически</translation>
    </message>
    <message>
        <source>Met Start veilige scan wordt de schijf automatisch gecontroleerd, tijdelijk ontkoppeld en uitsluitend read-only gelezen. De bron wordt nooit gewijzigd.</source>
        <translation>По кнопке «Начать безопасное сканирование» диск автоматически проверяется, временно отключается и читается только в режиме чтения. Источник никогда не изменяется.</translation>
    </message>
    <message>
        <source>Fysieke scanjobs</source>
        <translation>Задания физического сканирования</translation>
    </message>
    <message>
        <source>Vernieuw</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>Kies de schijf die je wilt scannen.</source>
        <translation>Выберите диск для сканирования.</translation>
    </message>
    <message>
        <source>Eenmalig het wachtwoord van een beheerder is nodig (pkexec)</source>
        <translation>Один раз нужен пароль администратора (pkexec)</translation>
    </message>
</context>
<context>
    <name>app::PhysicalExtractionCard</name>
    <message>
        <source>Toon bewijs</source>
        <translation>Показать доказательство</translation>
    </message>
    <message>
        <source>Maak BRAW + preview</source>
        <translation>Создать BRAW + предпросмотр</translation>
    </message>
    <message>
        <source>Video-only BRAW opgebouwd</source>
        <translation>BRAW только с видео собран</translation>
    </message>
    <message>
        <source>Toon herstelde BRAW</source>
        <translation>Показать восстановленный BRAW</translation>
    </message>
    <message>
        <source>Toon previewbestanden</source>
        <translation>Показать файлы предпросмотра</translation>
    </message>
    <message>
        <source>Groep #%@ · %@</source>
        <translation>Группа № %@ · %@</translation>
    </message>
    <message>
        <source>%@ frames · %@ · %@</source>
        <translation>Кадров: %@ · %@ · %@</translation>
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
        <translation>Группа № %@ · %@ × %@</translation>
    </message>
    <message>
        <source>%@ frames · %@ · %@</source>
        <translation>Кадров: %@ · %@ · %@</translation>
    </message>
    <message>
        <source>Kies</source>
        <translation>Выбрать</translation>
    </message>
    <message>
        <source>Gekozen</source>
        <translation>Выбрано</translation>
    </message>
    <message>
        <source>Gevonden videogroepen</source>
        <translation>Найденные группы видео</translation>
    </message>
</context>
<context>
    <name>app::PhysicalScanJobView</name>
    <message>
        <source>Gelezen in deze doorgang</source>
        <translation>Прочитано за этот проход</translation>
    </message>
    <message>
        <source>Alleen de 128 grootste groepen worden in deze eerste GUI-laag getoond.</source>
        <translation>В этом первом представлении показаны только 128 крупнейших групп.</translation>
    </message>
    <message>
        <source>Exact framebewijs; nog niet afspeelbaar</source>
        <translation>Точное доказательство кадров; пока не воспроизводится</translation>
    </message>
    <message>
        <source>Extracties</source>
        <translation>Извлечения</translation>
    </message>
    <message>
        <source>Annuleer</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Hervat vanaf checkpoint</source>
        <translation>Продолжить с контрольной точки</translation>
    </message>
    <message>
        <source>Checkpoint bewaard</source>
        <translation>Контрольная точка сохранена</translation>
    </message>
    <message>
        <source>Scan %@</source>
        <translation>Сканирование %@</translation>
    </message>
    <message>
        <source>%@ geldige frames · %@ afgewezen · %@ fysieke groepen</source>
        <translation>Верных кадров: %@ · отклонено: %@ · физических групп: %@</translation>
    </message>
    <message>
        <source>Gevonden video’s (%@)</source>
        <translation>Найденные видео (%@)</translation>
    </message>
    <message>
        <source>Extraheer groep #%@ veilig</source>
        <translation>Безопасно извлечь группу № %@</translation>
    </message>
</context>
<context>
    <name>app::PreviewPictureArea</name>
    <message>
        <source>Previewbeeld ontbreekt</source>
        <translation>Кадр предпросмотра отсутствует</translation>
    </message>
    <message>
        <source>%@ / %@</source>
        <translation>%@ / %@</translation>
    </message>
    <message>
        <source>Watermerkpreview beeld %@ van %@</source>
        <translation>Предпросмотр с водяным знаком, кадр %@ из %@</translation>
    </message>
</context>
<context>
    <name>app::WatermarkedPreviewPlayer</name>
    <message>
        <source>Watermerkpreview</source>
        <translation>Предпросмотр с водяным знаком</translation>
    </message>
    <message>
        <source>%@ beelden · zonder audio</source>
        <translation>Кадров: %@ · без звука</translation>
    </message>
    <message>
        <source>Dit is een verspreide, afgeleide preview. Het watermerk is permanent in ieder beeld gebrand; audio en niet-getoonde frames zijn niet beoordeeld.</source>
        <translation>Это выборочный производный предпросмотр. Водяной знак навсегда впечатан в каждый кадр; звук и не показанные кадры не оценивались.</translation>
    </message>
</context>
<context>
    <name>app::SearchStepRow</name>
    <message>
        <source>gestopt</source>
        <translation>остановлено</translation>
    </message>
    <message>
        <source>bezig</source>
        <translation>выполняется</translation>
    </message>
    <message>
        <source>wacht</source>
        <translation>ожидание</translation>
    </message>
    <message>
        <source>klaar</source>
        <translation>готово</translation>
    </message>
    <message>
        <source>%@: %@, %@</source>
        <translation>%@: %@, %@</translation>
    </message>
</context>
<context>
    <name>app::LongTaskPowerNotice</name>
    <message>
        <source>Je computer werkt op de batterij. Sluit de lader aan en houd het deksel open: met het deksel dicht pauzeert het werk tot de computer weer wakker wordt.</source>
        <translation>Ваш компьютер работает от батареи. Подключите зарядное устройство и не закрывайте крышку: при закрытой крышке работа приостанавливается, пока компьютер снова не проснётся.</translation>
    </message>
</context>
<context>
    <name>app::SearchProgressCard</name>
    <message>
        <source>Deze schijf wordt doorzocht</source>
        <translation>Идёт поиск на этом диске</translation>
    </message>
    <message>
        <source>Wat er gevonden wordt, komt in de lijst hieronder. Je kunt al bestanden terughalen terwijl er gezocht wordt.</source>
        <translation>Найденное появляется в списке ниже. Вы уже можете возвращать файлы, пока идёт поиск.</translation>
    </message>
    <message>
        <source>Stop voorlopig</source>
        <translation>Пока остановить</translation>
    </message>
    <message>
        <source>Het zoeken stopte voordat de hele schijf was gelezen</source>
        <translation>Поиск остановился до того, как был прочитан весь диск</translation>
    </message>
    <message>
        <source>Probeer het opnieuw</source>
        <translation>Попробовать снова</translation>
    </message>
    <message>
        <source>Het zoeken is stilgezet voordat de hele schijf was gelezen</source>
        <translation>Поиск приостановлен до того, как был прочитан весь диск</translation>
    </message>
    <message>
        <source>Opnamen die hun naam kwijt zijn, kunnen nog ontbreken. Doorgaan controleert eerst wat al gelezen was.</source>
        <translation>Записи, потерявшие имена, могут ещё отсутствовать. При продолжении сначала проверяется уже прочитанное.</translation>
    </message>
    <message>
        <source>Ga door</source>
        <translation>Продолжить</translation>
    </message>
    <message>
        <source>Alleen de namen op deze schijf zijn gelezen</source>
        <translation>Прочитаны только имена на этом диске</translation>
    </message>
    <message>
        <source>Lees de hele schijf één keer om opnamen te vinden die hun naam kwijt zijn. Bij een schijf van 1 TB kan dat een paar uur duren.</source>
        <translation>Прочитайте весь диск один раз, чтобы найти записи, потерявшие имена. Для диска на 1 ТБ это может занять несколько часов.</translation>
    </message>
    <message>
        <source>Lees de hele schijf</source>
        <translation>Прочитать весь диск</translation>
    </message>
    <message>
        <source>Op deze schijf staat meer dan één zoektocht kon opsommen</source>
        <translation>На этом диске больше, чем смог перечислить один поиск</translation>
    </message>
    <message>
        <source>Ga door om de opnamen te vinden die nog ontbreken.</source>
        <translation>Продолжите, чтобы найти записи, которых ещё не хватает.</translation>
    </message>
    <message>
        <source>De namen op deze schijf moeten opnieuw worden gelezen</source>
        <translation>Имена на этом диске нужно прочитать снова</translation>
    </message>
    <message>
        <source>Reelkeep bewaart ze tot de computer opnieuw opstart. Het lezen ervan duurt ongeveer een minuut.</source>
        <translation>Reelkeep хранит их до перезагрузки компьютера. Чтение занимает около минуты.</translation>
    </message>
    <message>
        <source>Lees ze opnieuw</source>
        <translation>Прочитать снова</translation>
    </message>
    <message>
        <source>Er is nog niet gezocht naar bestanden die hun naam kwijt zijn</source>
        <translation>Поиск файлов, потерявших имена, ещё не выполнялся</translation>
    </message>
    <message>
        <source>Reelkeep zoekt ze op de plekken die het lezen van de schijf heeft gevonden.</source>
        <translation>Reelkeep ищет их в местах, найденных при чтении диска.</translation>
    </message>
    <message>
        <source>Zoek ze</source>
        <translation>Найти их</translation>
    </message>
    <message>
        <source>Wachten op je schijf…</source>
        <translation>Ожидание вашего диска…</translation>
    </message>
    <message>
        <source>Het gaat vanzelf verder als de schijf terug is.</source>
        <translation>Работа продолжится сама, когда диск вернётся.</translation>
    </message>
    <message>
        <source>Stop met wachten</source>
        <translation>Перестать ждать</translation>
    </message>
    <message>
        <source>Je Blackmagic RAW-opnamen worden klaargemaakt</source>
        <translation>Ваши записи Blackmagic RAW готовятся</translation>
    </message>
    <message>
        <source>Elke opname verschijnt in de lijst zodra ze klaar is, en kan dan worden gekozen.</source>
        <translation>Каждая запись появляется в списке, как только она готова, и тогда её можно выбрать.</translation>
    </message>
    <message>
        <source>Pauzeer</source>
        <translation>Приостановить</translation>
    </message>
    <message>
        <source>Blackmagic RAW-opnamen wachten om te worden klaargemaakt</source>
        <translation>Записи Blackmagic RAW ожидают подготовки</translation>
    </message>
    <message>
        <source>Ze kunnen worden gekozen zodra hun beelden zijn gelezen.</source>
        <translation>Их можно будет выбрать, как только будут прочитаны их кадры.</translation>
    </message>
    <message>
        <source>%@ Blackmagic RAW-opname kon niet worden klaargemaakt</source>
        <translation>Не удалось подготовить запись Blackmagic RAW: %@</translation>
    </message>
    <message>
        <source>%@ Blackmagic RAW-opnamen konden niet worden klaargemaakt</source>
        <translation>Не удалось подготовить записи Blackmagic RAW: %@</translation>
    </message>
    <message>
        <source>Een Blackmagic RAW-opname wordt gelezen met een hele opname van dezelfde camera. Kies een map waar er een in staat, of probeer het opnieuw.</source>
        <translation>Запись Blackmagic RAW читается с помощью целой записи с той же камеры. Выберите папку, где такая есть, или попробуйте снова.</translation>
    </message>
    <message>
        <source>Kies een map…</source>
        <translation>Выбрать папку…</translation>
    </message>
</context>
<context>
    <name>app::RecoveryListView</name>
    <message>
        <source>Probeer het opnieuw</source>
        <translation>Попробовать снова</translation>
    </message>
    <message>
        <source>Wat terug kan</source>
        <translation>Что можно вернуть</translation>
    </message>
    <message>
        <source>Kies wat je wilt. Alles wordt op een andere schijf bewaard, nooit op deze.</source>
        <translation>Выберите, что нужно. Всё сохраняется на другой диск, никогда не на этот.</translation>
    </message>
    <message>
        <source>De lijst van deze schijf kon niet worden gelezen.</source>
        <translation>Не удалось прочитать список этого диска.</translation>
    </message>
    <message>
        <source>Lees de lijst opnieuw</source>
        <translation>Прочитать список снова</translation>
    </message>
    <message>
        <source>Er kon niet worden gezocht naar bestanden die hun naam kwijt zijn.</source>
        <translation>Не удалось выполнить поиск файлов, потерявших имена.</translation>
    </message>
    <message>
        <source>Nog niets gevonden. Wat de zoektocht vindt, verschijnt hier.</source>
        <translation>Пока ничего не найдено. Найденное появится здесь.</translation>
    </message>
    <message>
        <source>Op deze schijf is niets gevonden dat terug kan.</source>
        <translation>На этом диске не найдено ничего, что можно вернуть.</translation>
    </message>
</context>
<context>
    <name>app::ReadOnlyDrivesNotice</name>
    <message>
        <source>%@ is aangesloten terwijl Reelkeep zoekt, en daarom alleen-lezen gekoppeld: zo komt er niets op. Wil je daar opslaan wat terugkomt, geef hem dan vrij. Na het zoeken wordt hij vanzelf weer gewoon gekoppeld.</source>
        <translation>%@ подключён во время поиска Reelkeep и поэтому подключён только для чтения: так на него ничего не записывается. Если хотите сохранить туда восстановленное, освободите его. После поиска он снова подключится обычным образом сам.</translation>
    </message>
    <message>
        <source>Vrijgeven om op te slaan</source>
        <translation>Освободить для сохранения</translation>
    </message>
</context>
<context>
    <name>app::RebuiltGroup</name>
    <message>
        <source>Beeld voor beeld herbouwd</source>
        <translation>Восстановлено кадр за кадром</translation>
    </message>
    <message>
        <source>Reelkeep kan geen RED-, Canon RAW- of Nikon RAW-opnamen afspelen. Hun beelden worden hier niet getoond, en een herbouwd bestand wordt niet afgespeeld om het te controleren: open het daarna in de software van de cameramaker of in DaVinci Resolve.</source>
        <translation>Reelkeep не может воспроизводить записи RED, Canon RAW и Nikon RAW. Их кадры здесь не показываются, а восстановленный файл не воспроизводится для проверки: откройте его потом в программе производителя камеры или в DaVinci Resolve.</translation>
    </message>
    <message>
        <source>Blackmagic RAW komt terug als</source>
        <translation>Blackmagic RAW возвращается как</translation>
    </message>
    <message>
        <source>Oorspronkelijk formaat · BRAW (.braw)</source>
        <translation>Исходный формат · BRAW (.braw)</translation>
    </message>
    <message>
        <source>Gerepareerde video · ProRes 422 (.mov)</source>
        <translation>Исправленное видео · ProRes 422 (.mov)</translation>
    </message>
    <message>
        <source>Een bestand in het oorspronkelijke formaat bewaart elk beeld zoals het op de schijf staat: schade die deze previews opvullen met beelden ernaast, zit er nog in. Kies Gerepareerde video voor het beeld zoals je het hier ziet.</source>
        <translation>Файл в исходном формате сохраняет каждый кадр таким, каким он записан на диске: повреждения, которые эти превью заполняют соседними кадрами, в нём остаются. Выберите «Исправленное видео», чтобы получить изображение таким, каким вы видите его здесь.</translation>
    </message>
    <message>
        <source>Beschadigde opnamen. Reelkeep maakt een nieuw bestand van elk beeld dat nog te lezen is. Waar beelden te zien zijn, bekijk ze voordat je kiest.</source>
        <translation>Повреждённые записи. Reelkeep создаёт новый файл из каждого кадра, который ещё можно прочитать. Где кадры видны, посмотрите их, прежде чем выбирать.</translation>
    </message>
    <message>
        <source>Beschadigde opnamen. Reelkeep maakt een nieuw bestand van elk beeld dat nog te lezen is.</source>
        <translation>Повреждённые записи. Reelkeep создаёт новый файл из каждого кадра, который ещё можно прочитать.</translation>
    </message>
    <message>
        <source>Alleen beeld: een ProRes-kopie bevat geen geluid.</source>
        <translation>Только изображение: копия ProRes не содержит звука.</translation>
    </message>
    <message>
        <source>Het geluid komt mee waar het nog op de schijf staat; waar het verloren ging, is het stil.</source>
        <translation>Звук сохраняется там, где он ещё есть на диске; где он потерян, будет тишина.</translation>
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
        <translation>%@ × %@ · %@ кадров</translation>
    </message>
    <message>
        <source>%@ · %@ · %@</source>
        <translation>%@ · %@ · %@</translation>
    </message>
    <message>
        <source>Herstelkeuze</source>
        <translation>Выбор для восстановления</translation>
    </message>
    <message>
        <source>Kies</source>
        <translation>Выбрать</translation>
    </message>
</context>
<context>
    <name>app::DiagnosisGroupList</name>
    <message>
        <source>Geen groepen gevonden</source>
        <translation>Группы не найдены</translation>
    </message>
</context>
<context>
    <name>app::DiagnosisRestoreSection</name>
    <message>
        <source>Gekozen video</source>
        <translation>Выбранное видео</translation>
    </message>
    <message>
        <source>Groep #%@</source>
        <translation>Группа № %@</translation>
    </message>
    <message>
        <source>Geen</source>
        <translation>Ничего</translation>
    </message>
    <message>
        <source>Herstelde BRAW is gereed</source>
        <translation>Восстановленный BRAW готов</translation>
    </message>
    <message>
        <source>Toon herstelde video in map</source>
        <translation>Показать восстановленное видео в папке</translation>
    </message>
    <message>
        <source>Herstel geselecteerde video</source>
        <translation>Восстановить выбранное видео</translation>
    </message>
    <message>
        <source>Maak watermerkpreview</source>
        <translation>Создать предпросмотр с водяным знаком</translation>
    </message>
    <message>
        <source>Toon previewbestanden</source>
        <translation>Показать файлы предпросмотра</translation>
    </message>
    <message>
        <source>Toon previewrapport</source>
        <translation>Показать отчёт предпросмотра</translation>
    </message>
</context>
<context>
    <name>app::DiagnosisSummaryView</name>
    <message>
        <source>Diagnoseoverzicht</source>
        <translation>Обзор диагностики</translation>
    </message>
    <message>
        <source>Categorie</source>
        <translation>Категория</translation>
    </message>
    <message>
        <source>Bewijssterkte</source>
        <translation>Сила доказательства</translation>
    </message>
    <message>
        <source>Geldige frames</source>
        <translation>Действительные кадры</translation>
    </message>
    <message>
        <source>Afgewezen kandidaten</source>
        <translation>Отклонённые кандидаты</translation>
    </message>
    <message>
        <source>Kandidaatgroepen</source>
        <translation>Группы-кандидаты</translation>
    </message>
    <message>
        <source>Selecteerbare groepen</source>
        <translation>Доступные для выбора группы</translation>
    </message>
    <message>
        <source>Geselecteerde frames</source>
        <translation>Выбранные кадры</translation>
    </message>
    <message>
        <source>Geselecteerde bytes</source>
        <translation>Выбранные байты</translation>
    </message>
    <message>
        <source>Gevonden videogroepen</source>
        <translation>Найденные группы видео</translation>
    </message>
    <message>
        <source>Exact gehashte frames</source>
        <translation>Кадры с точным хешем</translation>
    </message>
    <message>
        <source>Direct SDK-geschikt</source>
        <translation>Сразу подходят для SDK</translation>
    </message>
    <message>
        <source>Eerst reconstructie nodig</source>
        <translation>Сначала нужна реконструкция</translation>
    </message>
    <message>
        <source>Previewbestanden aanwezig</source>
        <translation>Файлы предпросмотра есть</translation>
    </message>
    <message>
        <source>Preview-evidence</source>
        <translation>Доказательства предпросмотра</translation>
    </message>
    <message>
        <source>Herstel geselecteerde video</source>
        <translation>Восстановить выбранное видео</translation>
    </message>
    <message>
        <source>Technische herstelinstellingen (engineering)</source>
        <translation>Технические настройки восстановления (инженерные)</translation>
    </message>
</context>
<context>
    <name>app::RecoveryStepsView</name>
    <message>
        <source>Deze stap kopieert uitsluitend opnieuw gevalideerde framebytes naar een nieuw bestand. Het bronbestand blijft alleen-lezen.</source>
        <translation>Этот шаг копирует в новый файл только повторно проверенные байты кадров. Исходный файл остаётся только для чтения.</translation>
    </message>
    <message>
        <source>Gekozen groep</source>
        <translation>Выбранная группа</translation>
    </message>
    <message>
        <source>Catalogus SHA-256</source>
        <translation>SHA-256 каталога</translation>
    </message>
    <message>
        <source>Ik begrijp dat dit een exact framepakket maakt, nog geen speelbare BRAW</source>
        <translation>Я понимаю, что так создаётся точный пакет кадров, а не воспроизводимый BRAW</translation>
    </message>
    <message>
        <source>Extraheer gekozen groep</source>
        <translation>Извлечь выбранную группу</translation>
    </message>
    <message>
        <source>Exact framepakket veilig aangemaakt</source>
        <translation>Точный пакет кадров безопасно создан</translation>
    </message>
    <message>
        <source>Groep</source>
        <translation>Группа</translation>
    </message>
    <message>
        <source>Exacte bytes</source>
        <translation>Точные байты</translation>
    </message>
    <message>
        <source>Toon framepakket</source>
        <translation>Показать пакет кадров</translation>
    </message>
    <message>
        <source>Toon extractierapport</source>
        <translation>Показать отчёт об извлечении</translation>
    </message>
    <message>
        <source>Dit bestand is bewijs/input voor de volgende containersynthese; het is nog niet afspeelbaar.</source>
        <translation>Этот файл — доказательство/входные данные для следующего синтеза контейнера; воспроизвести его пока нельзя.</translation>
    </message>
    <message>
        <source>Volgende stap: video-only BRAW bouwen</source>
        <translation>Следующий шаг: собрать BRAW только с видео</translation>
    </message>
    <message>
        <source>De app maakt een nieuwe BRAW-container rond de exacte frames. Audio en opname-specifieke identiteit worden bewust niet overgenomen.</source>
        <translation>Приложение создаёт новый контейнер BRAW вокруг точных кадров. Звук и идентичность конкретной записи намеренно не переносятся.</translation>
    </message>
    <message>
        <source>Gezond compatibel BRAW-profiel</source>
        <translation>Исправный совместимый профиль BRAW</translation>
    </message>
    <message>
        <source>Ik begrijp dat deze eerste herstelde BRAW alleen video bevat</source>
        <translation>Я понимаю, что этот первый восстановленный BRAW содержит только видео</translation>
    </message>
    <message>
        <source>Bouw video-only BRAW</source>
        <translation>Собрать BRAW только с видео</translation>
    </message>
    <message>
        <source>Video-only BRAW structureel gevalideerd</source>
        <translation>Структура BRAW только с видео проверена</translation>
    </message>
    <message>
        <source>Frames</source>
        <translation>Кадры</translation>
    </message>
    <message>
        <source>Grootte</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Аудио</translation>
    </message>
    <message>
        <source>Bewust weggelaten</source>
        <translation>Намеренно опущен</translation>
    </message>
    <message>
        <source>Toon herstelde BRAW</source>
        <translation>Показать восстановленный BRAW</translation>
    </message>
    <message>
        <source>Toon syntheserapport</source>
        <translation>Показать отчёт о синтезе</translation>
    </message>
    <message>
        <source>Laatste technische poort: officiële SDK</source>
        <translation>Последний технический рубеж: официальный SDK</translation>
    </message>
    <message>
        <source>De app controleert de eerste, middelste en laatste unieke framepositie met de geïnstalleerde Blackmagic RAW SDK. Er worden geen previews of bronwijzigingen gemaakt.</source>
        <translation>Приложение проверяет первую, среднюю и последнюю уникальные позиции кадров с помощью установленного Blackmagic RAW SDK. Превью не создаются, источник не изменяется.</translation>
    </message>
    <message>
        <source>Ik geef toestemming voor read-only SDK-decode van maximaal drie controleframes</source>
        <translation>Разрешаю декодирование SDK только для чтения не более трёх контрольных кадров</translation>
    </message>
    <message>
        <source>Valideer met officiële SDK</source>
        <translation>Проверить официальным SDK</translation>
    </message>
    <message>
        <source>Officiële SDK-validatie geslaagd</source>
        <translation>Проверка официальным SDK пройдена</translation>
    </message>
    <message>
        <source>Officiële SDK-validatie gefaald</source>
        <translation>Проверка официальным SDK не пройдена</translation>
    </message>
    <message>
        <source>SDK-versie</source>
        <translation>Версия SDK</translation>
    </message>
    <message>
        <source>Frames gecontroleerd</source>
        <translation>Проверено кадров</translation>
    </message>
    <message>
        <source>Frameposities</source>
        <translation>Позиции кадров</translation>
    </message>
    <message>
        <source>Toon SDK-validatierapport</source>
        <translation>Показать отчёт о проверке SDK</translation>
    </message>
    <message>
        <source>Officiële SDK-validatie is uitgevoerd.</source>
        <translation>Проверка официальным SDK выполнена.</translation>
    </message>
    <message>
        <source>Container, index en frames zijn gevalideerd; officiële SDK-decode volgt nog als aparte controle.</source>
        <translation>Контейнер, индекс и кадры проверены; декодирование официальным SDK последует отдельной проверкой.</translation>
    </message>
    <message>
        <source>decode + verwerking geslaagd</source>
        <translation>декодирование + обработка успешны</translation>
    </message>
    <message>
        <source>gefaald</source>
        <translation>ошибка</translation>
    </message>
    <message>
        <source>Geen</source>
        <translation>Ничего</translation>
    </message>
</context>
<context>
    <name>app::JobDetailView</name>
    <message>
        <source>Start / herstel</source>
        <translation>Запустить / восстановить</translation>
    </message>
    <message>
        <source>Pauzeer</source>
        <translation>Приостановить</translation>
    </message>
    <message>
        <source>Hervat</source>
        <translation>Продолжить</translation>
    </message>
    <message>
        <source>Annuleer</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Toon jobmap</source>
        <translation>Показать папку задания</translation>
    </message>
    <message>
        <source>Bron SHA-256</source>
        <translation>SHA-256 источника</translation>
    </message>
    <message>
        <source>Brongrootte</source>
        <translation>Размер источника</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>Операция</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>События</translation>
    </message>
    <message>
        <source>Herstarts</source>
        <translation>Перезапуски</translation>
    </message>
    <message>
        <source>Forensische identiteit</source>
        <translation>Криминалистическая идентичность</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Тип</translation>
    </message>
    <message>
        <source>Pad</source>
        <translation>Путь</translation>
    </message>
    <message>
        <source>Toon resultaat in map</source>
        <translation>Показать результат в папке</translation>
    </message>
    <message>
        <source>Resultaat</source>
        <translation>Результат</translation>
    </message>
    <message>
        <source>Fout</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Deze fout is mogelijk opnieuw uitvoerbaar.</source>
        <translation>Повторный запуск может помочь.</translation>
    </message>
    <message>
        <source>Voor deze fout is nieuwe, geldige invoer nodig.</source>
        <translation>Для этой ошибки нужны новые корректные данные.</translation>
    </message>
</context>
<context>
    <name>app::RecordingResultsModel</name>
    <message>
        <source>Video %@</source>
        <translation>Видео %@</translation>
    </message>
</context>
<context>
    <name>app::ResultLine</name>
    <message>
        <source>Te controleren</source>
        <translation>Нужно проверить</translation>
    </message>
    <message>
        <source>Klaar</source>
        <translation>Готово</translation>
    </message>
</context>
<context>
    <name>app::SimpleRestoreStep</name>
    <message>
        <source>Bezig met terughalen…</source>
        <translation>Идёт восстановление…</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>Naast wat terugkwam wordt een verslag bewaard. Controleer belangrijke opnamen ook in je montageprogramma.</source>
        <translation>Рядом с восстановленным сохраняется отчёт. Проверьте важные записи и в программе монтажа.</translation>
    </message>
    <message>
        <source>Andere schijf</source>
        <translation>Другой диск</translation>
    </message>
    <message>
        <source>Terug naar de lijst</source>
        <translation>Назад к списку</translation>
    </message>
    <message>
        <source>Ga verder met onafgemaakte bestanden</source>
        <translation>Продолжить с незавершёнными файлами</translation>
    </message>
    <message>
        <source>Toon in map</source>
        <translation>Показать в папке</translation>
    </message>
    <message>
        <source>Stopt na de huidige stap…</source>
        <translation>Остановится после текущего шага…</translation>
    </message>
    <message>
        <source>Pauzeer na deze stap</source>
        <translation>Пауза после этого шага</translation>
    </message>
    <message>
        <source>Herbouwd</source>
        <translation>Восстановлено</translation>
    </message>
    <message>
        <source>%@ opname</source>
        <translation>%@ запись</translation>
    </message>
    <message>
        <source>%@ opnamen</source>
        <translation>Записей: %@</translation>
    </message>
    <message>
        <source>Toon ze</source>
        <translation>Показать</translation>
    </message>
    <message>
        <source>Teruggekopieerd</source>
        <translation>Скопировано обратно</translation>
    </message>
    <message>
        <source>%@ bestand</source>
        <translation>Файлов: %@</translation>
    </message>
    <message>
        <source>%@ bestanden</source>
        <translation>Файлов: %@</translation>
    </message>
    <message>
        <source>%@ beschadigde opname is gekozen en niet herbouwd. Die staat nog in de lijst.</source>
        <translation>%@ повреждённая запись выбрана, но не восстановлена. Она остаётся в списке.</translation>
    </message>
    <message>
        <source>%@ beschadigde opnamen zijn gekozen en niet herbouwd. Ze staan nog in de lijst.</source>
        <translation>Повреждённых записей выбрано, но не восстановлено: %@. Они остаются в списке.</translation>
    </message>
</context>
<context>
    <name>app::SimpleResultRow</name>
    <message>
        <source>Wacht</source>
        <translation>Ожидание</translation>
    </message>
    <message>
        <source>Beelden veilig uitlezen</source>
        <translation>Безопасное чтение кадров</translation>
    </message>
    <message>
        <source>Nieuwe BRAW opbouwen</source>
        <translation>Создание нового BRAW</translation>
    </message>
    <message>
        <source>Controleren met officiële SDK</source>
        <translation>Проверка официальным SDK</translation>
    </message>
    <message>
        <source>Opgeslagen · steekproeven gecontroleerd</source>
        <translation>Сохранено · выборка проверена</translation>
    </message>
    <message>
        <source>Niet hersteld</source>
        <translation>Не восстановлено</translation>
    </message>
    <message>
        <source>%@ · %@ fps · %@ × %@</source>
        <translation>%@ · %@ к/с · %@ × %@</translation>
    </message>
    <message>
        <source>Video %@</source>
        <translation>Видео %@</translation>
    </message>
    <message>
        <source>Bestandscontrole</source>
        <translation>Проверка файла</translation>
    </message>
    <message>
        <source>SHA-256: %@</source>
        <translation>SHA-256: %@</translation>
    </message>
    <message>
        <source>Deze vingerafdruk controleert het opgeslagen bestand. SDK-steekproeven zijn geen volledige afspeelcontrole.</source>
        <translation>Этот отпечаток проверяет сохранённый файл. Выборочные проверки SDK не заменяют полной проверки воспроизведения.</translation>
    </message>
</context>
<context>
    <name>app::SimpleDiskStep</name>
    <message>
        <source>Kies je bron</source>
        <translation>Выберите источник</translation>
    </message>
    <message>
        <source>Vernieuw</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>Toon eerdere vondsten</source>
        <translation>Показать прежние находки</translation>
    </message>
    <message>
        <source>Doorzoek deze schijf</source>
        <translation>Искать на этом диске</translation>
    </message>
    <message>
        <source>De eerste vondsten verschijnen binnen een minuut. Daarna leest Reelkeep de hele schijf één keer, voor opnamen die hun naam kwijt zijn. Bij een schijf van 1 TB kan dat een paar uur duren; je kunt stoppen en later verdergaan.</source>
        <translation>Первые находки появятся в течение минуты. Затем Reelkeep один раз прочитает весь диск — ради записей, потерявших имя. Для диска на 1 ТБ это может занять несколько часов; можно остановиться и продолжить позже.</translation>
    </message>
    <message>
        <source>Werken vanaf een schijfimage</source>
        <translation>Работа с образом диска</translation>
    </message>
    <message>
        <source>Heb je al een forensische kopie? Analyseer die image om de oorspronkelijke schijf te ontzien. Direct scannen leest de aangesloten schijf; Reelkeep maakt daarbij niet automatisch een image.</source>
        <translation>Уже есть криминалистическая копия? Анализируйте этот образ, чтобы поберечь исходный диск. Прямое сканирование читает подключённый диск; Reelkeep не создаёт образ автоматически.</translation>
    </message>
    <message>
        <source>Kies een bestaande schijfimage…</source>
        <translation>Выбрать существующий образ диска…</translation>
    </message>
    <message>
        <source>Geen externe schijf gevonden</source>
        <translation>Внешний диск не найден</translation>
    </message>
    <message>
        <source>Sluit de schijf aan en kies Vernieuw.</source>
        <translation>Подключите диск и выберите «Обновить».</translation>
    </message>
    <message>
        <source>Beschermd: het systeem opent deze schijf alleen-lezen, ook als Reelkeep gesloten is.</source>
        <translation>Защищено: система открывает этот диск только для чтения, даже когда Reelkeep закрыт.</translation>
    </message>
    <message>
        <source>Is dit niet de schijf waarvan je wilt herstellen, maar bijvoorbeeld de schijf waar je naartoe exporteert? Kies dan ‘Klaar met deze schijf’.</source>
        <translation>Это не диск, с которого вы восстанавливаете, а, например, диск для экспорта? Тогда выберите «Готово с этим диском».</translation>
    </message>
    <message>
        <source>Klaar met deze schijf</source>
        <translation>Готово с этим диском</translation>
    </message>
    <message>
        <source>Stopt de bescherming. Bij de volgende keer aansluiten koppelt het systeem de schijf weer normaal aan.</source>
        <translation>Снимает защиту. При следующем подключении система смонтирует диск как обычно.</translation>
    </message>
    <message>
        <source>De vorige zoekopdracht is geannuleerd.</source>
        <translation>Предыдущий поиск был отменён.</translation>
    </message>
    <message>
        <source>Hervat vanaf checkpoint</source>
        <translation>Продолжить с контрольной точки</translation>
    </message>
</context>
<context>
    <name>app::RecoveryToolbar</name>
    <message>
        <source>Schijf veilig uitwerpen</source>
        <translation>Безопасно извлечь диск</translation>
    </message>
    <message>
        <source>Meer</source>
        <translation>Ещё</translation>
    </message>
    <message>
        <source>Scan bekijken</source>
        <translation>Просмотр сканирования</translation>
    </message>
    <message>
        <source>Nieuwe scan van deze schijf</source>
        <translation>Новое сканирование этого диска</translation>
    </message>
    <message>
        <source>Kies een hele opname van dezelfde camera…</source>
        <translation>Выбрать целую запись с той же камеры…</translation>
    </message>
    <message>
        <source>Exporteer diagnostiek…</source>
        <translation>Экспортировать диагностику…</translation>
    </message>
    <message>
        <source>Scan verwijderen…</source>
        <translation>Удалить сканирование…</translation>
    </message>
    <message>
        <source>Meer knoppen</source>
        <translation>Другие кнопки</translation>
    </message>
</context>
<context>
    <name>app::ErrorAlert</name>
    <message>
        <source>Onbekende fout</source>
        <translation>Неизвестная ошибка</translation>
    </message>
    <message>
        <source>Reelkeep</source>
        <translation>Reelkeep</translation>
    </message>
    <message>
        <source>Sluiten</source>
        <translation>Закрыть</translation>
    </message>
</context>
<context>
    <name>app::NewJobView</name>
    <message>
        <source>Video herstellen</source>
        <translation>Восстановить видео</translation>
    </message>
    <message>
        <source>Kies een fysiek aangesloten schijf, beschadigd BRAW-bestand of forensische schijfimage. Reelkeep leest de bron en verzamelt bewijs voor mogelijk herstel.</source>
        <translation>Выберите физически подключённый диск, повреждённый файл BRAW или криминалистический образ диска. Reelkeep читает источник и собирает сведения для возможного восстановления.</translation>
    </message>
    <message>
        <source>Kies bron</source>
        <translation>Выбор источника</translation>
    </message>
    <message>
        <source>Bekijk vondsten</source>
        <translation>Просмотр находок</translation>
    </message>
    <message>
        <source>Herstel</source>
        <translation>Восстановление</translation>
    </message>
    <message>
        <source>Bron</source>
        <translation>Источник</translation>
    </message>
    <message>
        <source>Wat wil je scannen?</source>
        <translation>Что нужно сканировать?</translation>
    </message>
    <message>
        <source>Optioneel: gezonde BRAW-referentievideo</source>
        <translation>Необязательно: исправное эталонное видео BRAW</translation>
    </message>
    <message>
        <source>Gezonde BRAW-referentie</source>
        <translation>Исправный эталон BRAW</translation>
    </message>
    <message>
        <source>De gekozen bron wordt nooit gewijzigd.</source>
        <translation>Выбранный источник никогда не изменяется.</translation>
    </message>
    <message>
        <source>Wis keuze</source>
        <translation>Сбросить выбор</translation>
    </message>
    <message>
        <source>Start veilige scan</source>
        <translation>Начать безопасное сканирование</translation>
    </message>
    <message>
        <source>Scan bron</source>
        <translation>Сканировать источник</translation>
    </message>
</context>
<context>
    <name>app::RootView</name>
    <message>
        <source>Vernieuw</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>Job niet gevonden</source>
        <translation>Задание не найдено</translation>
    </message>
</context>
<context>
    <name>app::SidebarListModel</name>
    <message>
        <source>Nieuwe diagnose</source>
        <translation>Новая диагностика</translation>
    </message>
    <message>
        <source>Jobs</source>
        <translation>Задания</translation>
    </message>
</context>
<context>
    <name>app::SimpleRecoveryView</name>
    <message>
        <source>Stap 1 · Zoeken</source>
        <translation>Шаг 1 · Поиск</translation>
    </message>
    <message>
        <source>Vind je reelkeep terug.</source>
        <translation>Найдите свои записи снова.</translation>
    </message>
    <message>
        <source>Begin met de schijf waarop je beelden stonden. Reelkeep leest de bron en bewaart alle resultaten afzonderlijk.</source>
        <translation>Начните с диска, на котором были ваши записи. Reelkeep читает источник и хранит каждый результат отдельно.</translation>
    </message>
    <message>
        <source>Stap 3 · Terughalen</source>
        <translation>Шаг 3 · Восстановление</translation>
    </message>
    <message>
        <source>Je selectie wordt veilig opgeslagen.</source>
        <translation>Ваш выбор надёжно сохраняется.</translation>
    </message>
    <message>
        <source>Reelkeep leest, bouwt op en controleert elke uitvoer. De bron blijft ongewijzigd.</source>
        <translation>Reelkeep читает, восстанавливает и проверяет каждый результат. Источник остаётся без изменений.</translation>
    </message>
    <message>
        <source>Stap 3 · Teruggehaald</source>
        <translation>Шаг 3 · Восстановлено</translation>
    </message>
    <message>
        <source>Opgeslagen in %@. Je schijf is alleen gelezen.</source>
        <translation>Сохранено в %@. Ваш диск только читался.</translation>
    </message>
    <message>
        <source>Bekijk per bestand wat is opgeslagen en gecontroleerd. Controleer belangrijke opnamen ook volledig in je montageprogramma.</source>
        <translation>Посмотрите по каждому файлу, что сохранено и проверено. Важные записи также проверьте целиком в своей программе монтажа.</translation>
    </message>
    <message>
        <source>Reelkeep</source>
        <translation>Reelkeep</translation>
    </message>
    <message>
        <source>Uitgeworpen. Je kunt de kabel losmaken.</source>
        <translation>Извлечён. Можно отключить кабель.</translation>
    </message>
    <message>
        <source>Voortgang nog niet op schijf bewaard</source>
        <translation>Прогресс ещё не сохранён на диск</translation>
    </message>
    <message>
        <source>Kies werkmap…</source>
        <translation>Выбрать рабочую папку…</translation>
    </message>
    <message>
        <source>Deze scan verwijderen?</source>
        <translation>Удалить это сканирование?</translation>
    </message>
    <message>
        <source>De gevonden video's, voorbeelden en stukken van deze scan worden van deze computer verwijderd. Je schijf wordt niet gewijzigd; je kunt hem later opnieuw scannen.</source>
        <translation>Найденные этим сканированием видео, превью и фрагменты будут удалены с этого компьютера. Ваш диск не изменяется; позже его можно просканировать снова.</translation>
    </message>
    <message>
        <source>Scan verwijderen</source>
        <translation>Удалить сканирование</translation>
    </message>
    <message>
        <source>Annuleer</source>
        <translation>Отмена</translation>
    </message>
</context>
</TS>
