<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>app</name>
    <message>
        <source>Bestanden</source>
        <translation>الملفات</translation>
    </message>
    <message>
        <source>Zonder mapvermelding</source>
        <translation>بلا مجلد</translation>
    </message>
    <message>
        <source>Bestand %@</source>
        <translation>الملف %@</translation>
    </message>
    <message>
        <source>%@ is niet uitgelezen: Reelkeep heeft daarvoor tijdelijk %@ vrij nodig op de systeemschijf van deze computer en er is %@ vrij. Maak daar ruimte vrij en exporteer opnieuw.</source>
        <translation>لم تتم قراءة %@: يحتاج Reelkeep مؤقتًا إلى %@ من المساحة الحرة على قرص النظام في هذا الحاسوب، والمتاح %@. أفرغ مساحة هناك ثم صدّر مرة أخرى.</translation>
    </message>
    <message>
        <source>Bestanden veilig uitlezen (%@ van %@)…</source>
        <translation>جارٍ قراءة الملفات بأمان (%@ من %@)…</translation>
    </message>
    <message>
        <source>Bestanden zonder mapvermelding uitlezen (%@ van %@)…</source>
        <translation>جارٍ قراءة الملفات بلا مجلد (%@ من %@)…</translation>
    </message>
    <message>
        <source>Een deel van de bestanden kon niet van de schijf worden gelezen.</source>
        <translation>تعذّرت قراءة بعض الملفات من القرص.</translation>
    </message>
    <message>
        <source>%@ gekopieerd bestand lijkt onvolledig of beschadigd en gaat misschien niet open. Het is gekopieerd zoals het op de schijf stond.</source>
        <translation>يبدو أن %@ ملفًا منسوخًا غير مكتمل أو تالف وقد لا يُفتح. نُسخ كما كان على القرص.</translation>
    </message>
    <message>
        <source>%@ gekopieerde bestanden lijken onvolledig of beschadigd en gaan misschien niet open. Ze zijn gekopieerd zoals ze op de schijf stonden.</source>
        <translation>يبدو أن %@ ملفات منسوخة غير مكتملة أو تالفة وقد لا تُفتح. نُسخت كما كانت على القرص.</translation>
    </message>
    <message>
        <source>%@ bestand kon niet worden uitgelezen.</source>
        <translation>تعذّرت قراءة %@ ملف.</translation>
    </message>
    <message>
        <source>%@ bestanden konden niet worden uitgelezen.</source>
        <translation>تعذّرت قراءة %@ ملفات.</translation>
    </message>
    <message>
        <source>Bestanden kopiëren naar %@…</source>
        <translation>جارٍ نسخ الملفات إلى %@…</translation>
    </message>
    <message>
        <source>Controleren of %@ afspeelt…</source>
        <translation>جارٍ التحقق من تشغيل %@…</translation>
    </message>
    <message>
        <source>%@ origineel bestand is gecontroleerd, maar het formaat kon niet worden nagekeken. Controleer het in de software van de cameramaker.</source>
        <translation>تم فحص %@ ملف أصلي، لكن تعذّر التحقق من تنسيقه. افحصه في برنامج الشركة المصنّعة للكاميرا.</translation>
    </message>
    <message>
        <source>%@ originele bestanden zijn gecontroleerd, maar hun formaat kon niet worden nagekeken. Controleer ze in de software van de cameramaker.</source>
        <translation>تم فحص %@ ملفات أصلية، لكن تعذّر التحقق من تنسيقها. افحصها في برنامج الشركة المصنّعة للكاميرا.</translation>
    </message>
    <message>
        <source>Kies een map op een andere schijf voor de herstelde video's</source>
        <translation>اختر مجلدًا على قرص آخر لمقاطع الفيديو المستعادة</translation>
    </message>
    <message>
        <source>Kies een map op een andere schijf. Herstelde video's mogen niet naar de beschadigde schijf worden geschreven.</source>
        <translation>اختر مجلدًا على قرص آخر. لا يجوز كتابة مقاطع الفيديو المستعادة على القرص التالف.</translation>
    </message>
    <message>
        <source>Bestandenlijst kon niet worden gemaakt: %@</source>
        <translation>تعذّر إنشاء قائمة الملفات: %@</translation>
    </message>
    <message>
        <source>De lijst met bestanden kon niet worden gemaakt. Probeer het opnieuw. Lukt het weer niet, exporteer dan de diagnostiek en stuur die naar support.</source>
        <translation>تعذّر إنشاء قائمة الملفات. حاول مرة أخرى. إذا فشلت مجددًا، فصدّر التشخيصات وأرسلها إلى الدعم.</translation>
    </message>
    <message>
        <source>Bestandenlijst kon niet worden gelezen: %@</source>
        <translation>تعذّرت قراءة قائمة الملفات: %@</translation>
    </message>
    <message>
        <source>Het bestandenrapport ontbreekt. Probeer de bestandenlijst opnieuw te laden.</source>
        <translation>تقرير الملفات مفقود. حاول تحميل قائمة الملفات مرة أخرى.</translation>
    </message>
    <message>
        <source>Zoeken naar bestanden waarvan de naam weg is, is mislukt. Probeer het opnieuw. Lukt het weer niet, exporteer dan de diagnostiek en stuur die naar support.</source>
        <translation>فشل البحث عن الملفات التي فُقدت أسماؤها. حاول مرة أخرى. إذا فشل مجددًا، فصدّر التشخيصات وأرسلها إلى الدعم.</translation>
    </message>
    <message>
        <source>Zoekstatus kon niet worden gelezen: %@</source>
        <translation>تعذّرت قراءة حالة البحث: %@</translation>
    </message>
    <message>
        <source>Zoeken zonder mapvermelding kon niet starten: %@</source>
        <translation>تعذّر بدء البحث عن الملفات التي لا قيد لها في المجلد: %@</translation>
    </message>
    <message>
        <source>Het zoekrapport ontbreekt. Probeer het resultaat opnieuw te laden.</source>
        <translation>تقرير البحث مفقود. حاول تحميل النتيجة مرة أخرى.</translation>
    </message>
    <message>
        <source>Zoekresultaat kon niet worden gelezen: %@</source>
        <translation>تعذّرت قراءة نتيجة البحث: %@</translation>
    </message>
    <message>
        <source>Aangemaakt</source>
        <translation>تم الإنشاء</translation>
    </message>
    <message>
        <source>In wachtrij</source>
        <translation>في قائمة الانتظار</translation>
    </message>
    <message>
        <source>Bezig</source>
        <translation>قيد التشغيل</translation>
    </message>
    <message>
        <source>Gepauzeerd</source>
        <translation>متوقف مؤقتًا</translation>
    </message>
    <message>
        <source>Voltooid</source>
        <translation>مكتمل</translation>
    </message>
    <message>
        <source>Geannuleerd</source>
        <translation>ملغى</translation>
    </message>
    <message>
        <source>Mislukt</source>
        <translation>فشل</translation>
    </message>
    <message>
        <source>Voorbereiden</source>
        <translation>جارٍ التحضير</translation>
    </message>
    <message>
        <source>Media scannen</source>
        <translation>فحص الوسائط</translation>
    </message>
    <message>
        <source>Structuur analyseren</source>
        <translation>تحليل البنية</translation>
    </message>
    <message>
        <source>Bron opnieuw verifiëren</source>
        <translation>إعادة التحقق من المصدر</translation>
    </message>
    <message>
        <source>Kandidaten beoordelen</source>
        <translation>تقييم المرشحين</translation>
    </message>
    <message>
        <source>Previewbewijs voorbereiden</source>
        <translation>تحضير أدلة المعاينة</translation>
    </message>
    <message>
        <source>Eindcontrole bron</source>
        <translation>الفحص النهائي للمصدر</translation>
    </message>
    <message>
        <source>Rapport publiceren</source>
        <translation>نشر التقرير</translation>
    </message>
    <message>
        <source>Afgerond</source>
        <translation>انتهى</translation>
    </message>
    <message>
        <source>Schijf of bestand scannen</source>
        <translation>فحص القرص أو الملف</translation>
    </message>
    <message>
        <source>Gevonden video beoordelen</source>
        <translation>مراجعة الفيديو الذي تم العثور عليه</translation>
    </message>
    <message>
        <source>Videoframes veilig verzamelen</source>
        <translation>جمع إطارات الفيديو بأمان</translation>
    </message>
    <message>
        <source>Nieuwe BRAW opbouwen</source>
        <translation>إنشاء ملف BRAW جديد</translation>
    </message>
    <message>
        <source>Herstel technisch valideren</source>
        <translation>التحقق التقني من الاستعادة</translation>
    </message>
    <message>
        <source>Watermerkpreview maken</source>
        <translation>إنشاء معاينة بعلامة مائية</translation>
    </message>
    <message>
        <source>Herstel gereed</source>
        <translation>الاستعادة جاهزة</translation>
    </message>
    <message>
        <source>Herstel afgewezen door eindcontrole</source>
        <translation>رُفضت الاستعادة في الفحص النهائي</translation>
    </message>
    <message>
        <source>Workflow mislukt</source>
        <translation>فشل سير العمل</translation>
    </message>
    <message>
        <source>De opgeslagen bestandsmachtigingen zijn onverwacht groot.</source>
        <translation>أذونات الملفات المحفوظة كبيرة على نحو غير متوقع.</translation>
    </message>
    <message>
        <source>De limiet voor opgeslagen bestandsmachtigingen is bereikt.</source>
        <translation>تم بلوغ الحد الأقصى لأذونات الملفات المحفوظة.</translation>
    </message>
    <message>
        <source>Een bestandsmachtiging is onverwacht groot.</source>
        <translation>أحد أذونات الملفات كبير على نحو غير متوقع.</translation>
    </message>
    <message>
        <source>Deze delen konden voor deze scan niet worden gecontroleerd. Je scan blijft bewaard.</source>
        <translation>تعذّر التحقق من هذه الأجزاء لهذا الفحص. سيبقى فحصك محفوظًا.</translation>
    </message>
    <message>
        <source>Een preview ontbreekt of is veranderd. Je scan blijft bewaard.</source>
        <translation>إحدى المعاينات مفقودة أو تغيّرت. سيبقى فحصك محفوظًا.</translation>
    </message>
    <message>
        <source>Kies minstens één beschikbaar deel.</source>
        <translation>اختر جزءًا متاحًا واحدًا على الأقل.</translation>
    </message>
    <message>
        <source>Gerepareerd: %@ van %@ beelden opgevuld met beelden ernaast</source>
        <translation>تم الإصلاح: ملء %@ من %@ إطارًا بإطارات مجاورة</translation>
    </message>
    <message>
        <source>Gerepareerd: %@ van %@ beelden opgevuld met beelden ernaast (%@%% van het beeld)</source>
        <translation>تم الإصلاح: ملء %@ من %@ إطارًا بإطارات مجاورة (%@%% من الصورة)</translation>
    </message>
    <message>
        <source>Gerepareerd: %@ van %@ beelden opgevuld met beelden ernaast (minder dan 1%% van het beeld)</source>
        <translation>تم الإصلاح: ملء %@ من %@ إطارًا بإطارات مجاورة (أقل من 1%% من الصورة)</translation>
    </message>
    <message>
        <source>%@ beeld laat nog schade zien</source>
        <translation>لا يزال %@ إطار يُظهر ضررًا</translation>
    </message>
    <message>
        <source>%@ beelden laten nog schade zien</source>
        <translation>لا تزال %@ إطارات تُظهر ضررًا</translation>
    </message>
    <message>
        <source>%@; %@</source>
        <translation>%@؛ %@</translation>
    </message>
    <message>
        <source>Automatisch herstel stopte veilig tijdens: %@.</source>
        <translation>توقفت الاستعادة التلقائية بأمان أثناء: %@.</translation>
    </message>
    <message>
        <source>De engine gaf geen veilig read-only schijfdetectiecontract terug. Er wordt niets geopend.</source>
        <translation>لم يُرجع المحرك عقدًا آمنًا لاكتشاف الأقراص للقراءة فقط. لن يُفتح أي شيء.</translation>
    </message>
    <message>
        <source>Bevestig dat deze stap exacte framebytes schrijft, maar nog geen speelbare BRAW maakt.</source>
        <translation>أكِّد أن هذه الخطوة تكتب بايتات الإطارات بدقة، لكنها لا تُنشئ بعد ملف BRAW قابلًا للتشغيل.</translation>
    </message>
    <message>
        <source>Kies een complete, niet-overlappende videogroep uit de afgeronde diagnose.</source>
        <translation>اختر مجموعة فيديو كاملة وغير متداخلة من التشخيص المكتمل.</translation>
    </message>
    <message>
        <source>De extractieresultaten voldeden niet aan de verplichte veiligheidsstatus.</source>
        <translation>لم تستوفِ نتائج الاستخراج حالة الأمان المطلوبة.</translation>
    </message>
    <message>
        <source>Bevestig eerst dat de nieuwe BRAW bewust geen audio bevat.</source>
        <translation>أكِّد أولًا أن ملف BRAW الجديد لا يحتوي على صوت عن قصد.</translation>
    </message>
    <message>
        <source>Maak eerst het exact gevalideerde framepakket voor deze groep.</source>
        <translation>أنشئ أولًا حزمة الإطارات المتحقَّق منها بدقة لهذه المجموعة.</translation>
    </message>
    <message>
        <source>Kies een gezond, compatibel BRAW-profiel voor containersynthese.</source>
        <translation>اختر ملف تعريف BRAW سليمًا ومتوافقًا لتركيب الحاوية.</translation>
    </message>
    <message>
        <source>De synthese-uitkomst voldeed niet aan de verplichte container-, index- of veiligheidscontroles.</source>
        <translation>لم تجتز نتيجة التركيب فحوص الحاوية أو الفهرس أو الأمان المطلوبة.</translation>
    </message>
    <message>
        <source>Bevestig eerst de read-only SDK-decode van maximaal drie controleframes.</source>
        <translation>أكِّد أولًا فك ترميز SDK للقراءة فقط لثلاثة إطارات فحص على الأكثر.</translation>
    </message>
    <message>
        <source>Bouw en valideer eerst de video-only BRAW-container.</source>
        <translation>أنشئ أولًا حاوية BRAW للفيديو فقط وتحقق منها.</translation>
    </message>
    <message>
        <source>De SDK-validatie-uitkomst voldeed niet aan de verplichte veiligheidscontroles.</source>
        <translation>لم تجتز نتيجة التحقق عبر SDK فحوص الأمان المطلوبة.</translation>
    </message>
    <message>
        <source>De herstelde BRAW is niet vrijgegeven omdat de officiële SDK-eindcontrole faalde.</source>
        <translation>لم يُفرَج عن ملف BRAW المستعاد لأن الفحص النهائي الرسمي عبر SDK فشل.</translation>
    </message>
    <message>
        <source>Een watermerkpreview kan pas worden gemaakt nadat de herstelde BRAW de officiële SDK-controle heeft doorstaan.</source>
        <translation>لا يمكن إنشاء معاينة بعلامة مائية إلا بعد اجتياز ملف BRAW المستعاد فحص SDK الرسمي.</translation>
    </message>
    <message>
        <source>De preview-uitkomst voldeed niet aan de verplichte hash-, watermerk- of alleen-lezencontroles.</source>
        <translation>لم تجتز نتيجة المعاينة فحوص التجزئة أو العلامة المائية أو القراءة فقط المطلوبة.</translation>
    </message>
    <message>
        <source>Het fysieke extractiebewijs, de vaste staginglocatie of de SHA-256 kwam niet meer exact overeen.</source>
        <translation>لم يعد دليل الاستخراج الفعلي أو موقع التجهيز الثابت أو SHA-256 مطابقًا تمامًا.</translation>
    </message>
    <message>
        <source>Deze schijf komt niet meer overeen met de vorige scan. Start een nieuwe scan om verder te gaan. Je oude resultaten blijven bewaard.</source>
        <translation>لم يعد هذا القرص مطابقًا للفحص السابق. ابدأ فحصًا جديدًا للمتابعة. تبقى نتائجك القديمة محفوظة.</translation>
    </message>
    <message>
        <source>Het audio-profiel van de gezonde referentie voldeed niet aan het read-only veiligheidscontract.</source>
        <translation>لم يستوفِ ملف تعريف الصوت للمرجع السليم عقد الأمان للقراءة فقط.</translation>
    </message>
    <message>
        <source>De schijf veranderde tijdens de veiligheidscontrole. Sluit hem opnieuw aan en probeer nogmaals.</source>
        <translation>تغيّر القرص أثناء فحص الأمان. أعد توصيله وحاول مرة أخرى.</translation>
    </message>
    <message>
        <source>De schijf kon niet veilig worden ontkoppeld. Sluit vensters van je bestandsbeheer en apps die de schijf gebruiken en probeer opnieuw.</source>
        <translation>تعذّر فصل القرص بأمان. أغلق نوافذ مدير الملفات والتطبيقات التي تستخدم القرص وحاول مرة أخرى.</translation>
    </message>
    <message>
        <source>Er draait al een scan voor deze schijf.</source>
        <translation>يوجد فحص قيد التشغيل لهذا القرص بالفعل.</translation>
    </message>
    <message>
        <source>De beveiligde opslag voor het scanrapport kon niet worden voorbereid.</source>
        <translation>تعذّر تجهيز التخزين المحمي لتقرير الفحص.</translation>
    </message>
    <message>
        <source>De installatiecontrole van Reelkeep mislukte. Installeer de nieuwste app-build opnieuw.</source>
        <translation>فشل فحص تثبيت Reelkeep. أعد تثبيت أحدث إصدار من التطبيق.</translation>
    </message>
    <message>
        <source>De veilige fysieke scan kon niet worden gestart.</source>
        <translation>تعذّر بدء الفحص الفعلي الآمن.</translation>
    </message>
    <message>
        <source>De systeemhelper is geregistreerd en ingeschakeld.</source>
        <translation>مساعد النظام مسجَّل ومفعَّل.</translation>
    </message>
    <message>
        <source>De systeemhelper kon nog niet worden geactiveerd.</source>
        <translation>تعذّر تفعيل مساعد النظام حتى الآن.</translation>
    </message>
    <message>
        <source>Detectie mislukt: %@</source>
        <translation>فشل الاكتشاف: %@</translation>
    </message>
    <message>
        <source>Schijfdetectie is mislukt: %@</source>
        <translation>فشل اكتشاف الأقراص: %@</translation>
    </message>
    <message>
        <source>Detectie geslaagd: %@ externe fysieke schijf gevonden.</source>
        <translation>نجح الاكتشاف: تم العثور على %@ قرص فعلي خارجي.</translation>
    </message>
    <message>
        <source>Schijfcontrole is mislukt: %@</source>
        <translation>فشل فحص القرص: %@</translation>
    </message>
    <message>
        <source>%@ is veilig ontdekt en automatisch geselecteerd; er zijn geen mediabytes geopend.</source>
        <translation>تم اكتشاف %@ بأمان وتحديده تلقائيًا؛ لم يُفتح أي بايت من الوسائط.</translation>
    </message>
    <message>
        <source>%@ is veilig ontdekt; kies hem hieronder als je hem wilt scannen. Er zijn geen mediabytes geopend.</source>
        <translation>تم اكتشاف %@ بأمان؛ اختره أدناه إذا أردت فحصه. لم يُفتح أي بايت من الوسائط.</translation>
    </message>
    <message>
        <source>Detectie geslaagd: %@ externe fysieke schijven gevonden.</source>
        <translation>نجح الاكتشاف: تم العثور على %@ أقراص فعلية خارجية.</translation>
    </message>
    <message>
        <source>%@ externe fysieke schijven veilig ontdekt; kies hieronder de juiste schijf. Er zijn geen mediabytes geopend.</source>
        <translation>تم اكتشاف %@ أقراص فعلية خارجية بأمان؛ اختر القرص الصحيح أدناه. لم يُفتح أي بايت من الوسائط.</translation>
    </message>
    <message>
        <source>%@ geselecteerd op basis van een stabiele schijfidentiteit.</source>
        <translation>تم تحديد %@ بناءً على هوية قرص ثابتة.</translation>
    </message>
    <message>
        <source>Kies eerst een fysieke schijf.</source>
        <translation>اختر قرصًا فعليًا أولًا.</translation>
    </message>
    <message>
        <source>De root-helper heeft de fysieke schijf uitsluitend-lezen geopend en direct weer gesloten; er zijn nul mediabytes gelezen en nul bronwrites uitgevoerd.</source>
        <translation>فتح مساعد root القرص الفعلي للقراءة فقط ثم أغلقه فورًا؛ قُرئ صفر بايت من الوسائط ونُفِّذ صفر عمليات كتابة على المصدر.</translation>
    </message>
    <message>
        <source>Schijf is ontkoppeld en klaar voor een toekomstige read-only helper-scan.</source>
        <translation>القرص غير مركَّب وجاهز لفحص لاحق للقراءة فقط بواسطة المساعد.</translation>
    </message>
    <message>
        <source>Schijf klopt, maar is nog gekoppeld. De toekomstige helper ontkoppelt hem vlak voor de scan.</source>
        <translation>القرص مطابق لكنه لا يزال مركَّبًا. سيفصله المساعد قبيل الفحص مباشرة.</translation>
    </message>
    <message>
        <source>De geselecteerde schijf is niet meer aangesloten.</source>
        <translation>القرص المحدد لم يعد متصلًا.</translation>
    </message>
    <message>
        <source>De schijf is veilig gecontroleerd, maar nog niet klaar voor direct openen.</source>
        <translation>تم فحص القرص بأمان، لكنه ليس جاهزًا بعد للفتح المباشر.</translation>
    </message>
    <message>
        <source>De schijf kon niet worden beschermd. Koppel hem niet aan in je bestandsbeheer.</source>
        <translation>تعذّرت حماية القرص. لا تقم بتركيبه في مدير الملفات.</translation>
    </message>
    <message>
        <source>Een volume op deze schijf is in gebruik en kon niet alleen-lezen worden gemaakt. Sluit bestanden en vensters van deze schijf en kies Vernieuw.</source>
        <translation>أحد مجلدات هذا القرص قيد الاستخدام وتعذّر جعله للقراءة فقط. أغلق ملفات هذا القرص ونوافذه ثم اختر تحديث.</translation>
    </message>
    <message>
        <source>Deze schijf heeft geen herkenbaar volume. Koppel hem niet aan in je bestandsbeheer; Reelkeep leest hem rechtstreeks.</source>
        <translation>لا يحتوي هذا القرص على وحدة تخزين يمكن التعرف عليها. لا تقم بتركيبه في مدير الملفات؛ يقرؤه Reelkeep مباشرةً.</translation>
    </message>
    <message>
        <source>Een benodigd blok voor deze video is veranderd sinds de scan. Deze video is niet uitgelezen. Je kunt andere video's proberen; de scan blijft bewaard.</source>
        <translation>تغيّرت كتلة يحتاجها هذا الفيديو منذ الفحص. لم تتم قراءة هذا الفيديو. يمكنك تجربة مقاطع فيديو أخرى؛ يبقى الفحص محفوظًا.</translation>
    </message>
    <message>
        <source>De opgeslagen blokcontrole is onvolledig of ongeldig. Start een nieuwe scan om deze video veilig uit te lezen; de oude scan blijft bewaard.</source>
        <translation>فحص الكتل المحفوظ غير مكتمل أو غير صالح. ابدأ فحصًا جديدًا لقراءة هذا الفيديو بأمان؛ يبقى الفحص القديم محفوظًا.</translation>
    </message>
    <message>
        <source>Automatisch voorbeeld uitgesteld: de schijfsessie is onderbroken. Er is geen nieuwe volledige schijfcontrole gestart.</source>
        <translation>تم تأجيل المعاينة التلقائية: انقطعت جلسة القرص. لم يبدأ فحص كامل جديد للقرص.</translation>
    </message>
    <message>
        <source>Het oude scanrapport bevat onvoldoende gegevens voor een begrensd voorbeeld. De scan blijft behouden.</source>
        <translation>لا يحتوي تقرير الفحص القديم على بيانات كافية لمعاينة محدودة. يبقى الفحص محفوظًا.</translation>
    </message>
    <message>
        <source>De bron is niet bereikbaar. Sluit dezelfde schijf opnieuw aan en probeer nogmaals; de scan is behouden.</source>
        <translation>تعذّر الوصول إلى المصدر. أعد توصيل القرص نفسه وحاول مرة أخرى؛ يبقى الفحص محفوظًا.</translation>
    </message>
    <message>
        <source>De systeemhelper heeft geen toegang tot de bron. Controleer de systeemtoegang en probeer opnieuw.</source>
        <translation>لا يملك مساعد النظام صلاحية الوصول إلى المصدر. تحقّق من صلاحيات النظام وحاول مرة أخرى.</translation>
    </message>
    <message>
        <source>Er is onvoldoende tijdelijke opslagruimte. Maak ruimte vrij op de werkschijf en probeer opnieuw.</source>
        <translation>لا توجد مساحة تخزين مؤقتة كافية. أفرغ مساحة على قرص العمل وحاول مرة أخرى.</translation>
    </message>
    <message>
        <source>Het scancheckpoint kan niet worden gelezen met deze engine. Werk de app en systeemhelper samen bij; de scan is behouden.</source>
        <translation>لا يمكن قراءة نقطة حفظ الفحص بهذا المحرك. حدّث التطبيق ومساعد النظام معًا؛ يبقى الفحص محفوظًا.</translation>
    </message>
    <message>
        <source>De opnieuw aangesloten bron kon niet worden bevestigd. Controleer of dezelfde schijf is aangesloten en probeer opnieuw; de scan is behouden.</source>
        <translation>تعذّر تأكيد المصدر المعاد توصيله. تحقّق من أن القرص نفسه موصول وحاول مرة أخرى؛ يبقى الفحص محفوظًا.</translation>
    </message>
    <message>
        <source>Deze scan heeft zijn grens voor mogelijke beelden bereikt. De resultaten zijn bewaard, maar de voorbereiding kan dit onvolledige rapport niet gebruiken. Opnieuw voorbereiden lost dit niet op.</source>
        <translation>بلغ هذا الفحص حدّه من الإطارات المحتملة. النتائج محفوظة، لكن التحضير لا يمكنه استخدام هذا التقرير غير المكتمل. إعادة التحضير لا تحل ذلك.</translation>
    </message>
    <message>
        <source>De herstelcatalogus kon niet worden opgebouwd uit het scanrapport.</source>
        <translation>تعذّر بناء فهرس الاسترداد من تقرير الفحص.</translation>
    </message>
    <message>
        <source>Het extractierapport ontbreekt of kan niet worden gelezen.</source>
        <translation>تقرير الاستخراج مفقود أو تتعذّر قراءته.</translation>
    </message>
    <message>
        <source>De tijdelijke voorbeeldbestanden konden niet aan de app worden overgedragen.</source>
        <translation>تعذّر تسليم ملفات المعاينة المؤقتة إلى التطبيق.</translation>
    </message>
    <message>
        <source>De systeemhelper heeft het extractierapport of de tijdelijke bestanden afgekeurd.</source>
        <translation>رفض مساعد النظام تقرير الاستخراج أو الملفات المؤقتة.</translation>
    </message>
    <message>
        <source>De scanengine kon de geselecteerde beelden niet uitlezen of valideren.</source>
        <translation>تعذّر على محرك الفحص قراءة الإطارات المحددة أو التحقق منها.</translation>
    </message>
    <message>
        <source>De systeemhelper kon de extractie niet starten.</source>
        <translation>تعذّر على مساعد النظام بدء الاستخراج.</translation>
    </message>
    <message>
        <source>De extractie is niet voltooid. De bron is niet gewijzigd.</source>
        <translation>لم يكتمل الاستخراج. لم يتم تغيير المصدر.</translation>
    </message>
    <message>
        <source>Schijfsessie beveiligen; even wachten tot het systeem de schijf vrijgeeft…</source>
        <translation>جارٍ تأمين جلسة القرص؛ بانتظار أن يحرّر النظام القرص…</translation>
    </message>
    <message>
        <source>Herstelcatalogus opbouwen uit het scanrapport…</source>
        <translation>جارٍ بناء فهرس الاسترداد من تقرير الفحص…</translation>
    </message>
    <message>
        <source>Schijf controleren. Volgende voorbeelden gebruiken deze controle zolang de schijfsessie geldig blijft.</source>
        <translation>جارٍ فحص القرص. تستخدم المعاينات التالية هذا الفحص ما دامت جلسة القرص صالحة.</translation>
    </message>
    <message>
        <source>Bewaard scanrapport controleren…</source>
        <translation>جارٍ التحقق من تقرير الفحص المحفوظ…</translation>
    </message>
    <message>
        <source>Bewaard scanrapport lezen…</source>
        <translation>جارٍ قراءة تقرير الفحص المحفوظ…</translation>
    </message>
    <message>
        <source>Gevonden videogegevens indexeren…</source>
        <translation>جارٍ فهرسة بيانات الفيديو التي عُثر عليها…</translation>
    </message>
    <message>
        <source>Alleen de benodigde videoblokken controleren en beelden lezen…</source>
        <translation>جارٍ فحص كتل الفيديو اللازمة فقط وقراءة الإطارات…</translation>
    </message>
    <message>
        <source>Extractie voorbereiden…</source>
        <translation>جارٍ تحضير الاستخراج…</translation>
    </message>
    <message>
        <source>De schijf komt niet meer overeen met de opgeslagen scan waarop deze zoekactie voortbouwde. Die oude scan blijft bewaard, maar kan niet worden uitgebreid. Start een nieuwe scan van deze schijf.</source>
        <translation>لم يعد القرص مطابقًا للفحص المحفوظ الذي بُني عليه هذا البحث. يبقى ذلك الفحص القديم محفوظًا لكن لا يمكن توسيعه. ابدأ فحصًا جديدًا لهذا القرص.</translation>
    </message>
    <message>
        <source>De verbinding met de schijf is weggevallen. Sluit dezelfde schijf opnieuw aan en hervat; het gelezen deel blijft bewaard.</source>
        <translation>انقطع الاتصال بالقرص. أعد توصيل القرص نفسه واستأنف؛ يبقى الجزء المقروء محفوظًا.</translation>
    </message>
    <message>
        <source>Er is te weinig vrije ruimte op de interne schijf. Maak ruimte vrij en hervat.</source>
        <translation>المساحة الحرة على القرص الداخلي قليلة جدًا. أفرغ مساحة واستأنف.</translation>
    </message>
    <message>
        <source>De systeemhelper heeft geen toegang tot de schijf. Controleer de systeemtoegang en probeer opnieuw.</source>
        <translation>لا يملك مساعد النظام صلاحية الوصول إلى القرص. تحقّق من صلاحيات النظام وحاول مرة أخرى.</translation>
    </message>
    <message>
        <source>De vorige zoekopdracht is mislukt. Probeer het opnieuw.</source>
        <translation>فشل البحث السابق. حاول مرة أخرى.</translation>
    </message>
    <message>
        <source>Dit referentiebestand gebruikt variabele beeldtiming die nog niet wordt ondersteund. Kies een intact BRAW-referentiebestand met constante beeldtiming van dezelfde camera.</source>
        <translation>يستخدم ملف المرجع هذا توقيت إطارات متغيرًا غير مدعوم بعد. اختر ملف مرجع BRAW سليمًا بتوقيت إطارات ثابت من الكاميرا نفسها.</translation>
    </message>
    <message>
        <source>Geen intacte video met dezelfde beeldgrootte (%@ × %@) gevonden om de container van te lenen.</source>
        <translation>لم يُعثر على فيديو سليم بحجم الإطار نفسه (%@ × %@) لاستعارة الحاوية منه.</translation>
    </message>
    <message>
        <source>Annuleren…</source>
        <translation>جارٍ الإلغاء…</translation>
    </message>
    <message>
        <source>%@ · %@ videogroep · %@</source>
        <translation>%@ · %@ مجموعة فيديو · %@</translation>
    </message>
    <message>
        <source>%@ · %@ videogroepen · %@</source>
        <translation>%@ · %@ مجموعات فيديو · %@</translation>
    </message>
    <message>
        <source>Sluit nu geen schijf aan: Reelkeep bereikt de systeemhelper niet en weet niet of een nieuwe schijf alleen-lezen wordt geopend. Een schijf die al alleen-lezen is geopend blijft dat tot je hem loskoppelt.</source>
        <translation>لا توصل أي قرص الآن: لا يصل Reelkeep إلى المساعد النظامي ولا يعرف هل سيُفتح القرص الجديد للقراءة فقط. القرص المفتوح للقراءة فقط يبقى كذلك حتى تفصله.</translation>
    </message>
    <message>
        <source>De systeemhelper start. Wacht even met aansluiten.</source>
        <translation>المساعد النظامي يبدأ التشغيل. انتظر قليلًا قبل التوصيل.</translation>
    </message>
    <message>
        <source>Wacht even met aansluiten: Reelkeep zet het alleen-lezen openen van schijven aan.</source>
        <translation>انتظر قليلًا قبل التوصيل: يفعّل Reelkeep فتح الأقراص للقراءة فقط.</translation>
    </message>
    <message>
        <source>Nog geen bescherming</source>
        <translation>لا توجد حماية بعد</translation>
    </message>
    <message>
        <source>Bescherming niet bevestigd</source>
        <translation>الحماية غير مؤكدة</translation>
    </message>
    <message>
        <source>Schijf niet beschermd</source>
        <translation>القرص غير محمي</translation>
    </message>
    <message>
        <source>Bron alleen-lezen</source>
        <translation>المصدر للقراءة فقط</translation>
    </message>
    <message>
        <source>Sluit de oorspronkelijke schijf opnieuw aan.</source>
        <translation>أعد توصيل القرص الأصلي.</translation>
    </message>
    <message>
        <source>De doelschijf kon niet veilig worden vastgesteld.</source>
        <translation>تعذّر تحديد القرص الهدف بأمان.</translation>
    </message>
    <message>
        <source>De selectie is te groot.</source>
        <translation>التحديد كبير جدًا.</translation>
    </message>
    <message>
        <source>Vrije ruimte kon niet worden gecontroleerd.</source>
        <translation>تعذّر التحقق من المساحة الفارغة.</translation>
    </message>
    <message>
        <source>Naar deze schijf kan niet worden geschreven: hij is alleen-lezen geopend. Beschermt Reelkeep hem als herstelschijf, kies hem dan op het eerste scherm, kies ‘Klaar met deze schijf’ en sluit hem opnieuw aan.</source>
        <translation>لا يمكن الكتابة على هذا القرص: فهو مفتوح للقراءة فقط. إذا كان Reelkeep يحميه كقرص استرداد، فاختره في الشاشة الأولى، واختر ‘انتهيت من هذا القرص’ ثم أعد توصيله.</translation>
    </message>
    <message>
        <source>Kies een map op een andere schijf.</source>
        <translation>اختر مجلدًا على قرص آخر.</translation>
    </message>
    <message>
        <source>Er is geen werkmap ingesteld, dus de uitvoermap kan niet worden gebruikt. Kies in Instellingen een werkmap.</source>
        <translation>لم يتم تعيين مجلد عمل، لذا لا يمكن استخدام مجلد الإخراج. اختر مجلد عمل في الإعدادات.</translation>
    </message>
    <message>
        <source>Onvoldoende vrije ruimte op de doelschijf: %@ nodig, %@ vrij.</source>
        <translation>لا توجد مساحة فارغة كافية على القرص الهدف: المطلوب %@، والمتاح %@.</translation>
    </message>
    <message>
        <source>Onvoldoende vrije ruimte op de schijf van de werkmap: %@ nodig, %@ vrij. Maak ruimte vrij of kies in Instellingen een andere werkmap.</source>
        <translation>لا توجد مساحة فارغة كافية على قرص مجلد العمل: المطلوب %@، والمتاح %@. أفرغ بعض المساحة أو اختر مجلد عمل آخر في الإعدادات.</translation>
    </message>
    <message>
        <source>Onvoldoende vrije ruimte op de systeemschijf van deze computer: Reelkeep heeft daar tijdelijk %@ nodig en er is %@ vrij. Maak ruimte vrij of exporteer minder tegelijk.</source>
        <translation>لا توجد مساحة فارغة كافية على قرص النظام في هذا الكمبيوتر: يحتاج Reelkeep مؤقتًا إلى %@ والمتاح %@. أفرغ بعض المساحة أو صدّر كمية أقل في المرة الواحدة.</translation>
    </message>
    <message>
        <source>Fysieke extractiestatus kon niet worden vernieuwd: %@</source>
        <translation>تعذّر تحديث حالة الاستخراج المادي: %@</translation>
    </message>
    <message>
        <source>De exacte frame-extractie is klaar en gehasht. De volgende stap maakt hiervan een valide BRAW-container en preview.</source>
        <translation>اكتمل الاستخراج الدقيق للإطارات وحُسبت بصمته. تحوّله الخطوة التالية إلى حاوية BRAW صالحة ومعاينة.</translation>
    </message>
    <message>
        <source>Fysieke extractiestatus kon niet worden gelezen: %@</source>
        <translation>تعذّرت قراءة حالة الاستخراج المادي: %@</translation>
    </message>
    <message>
        <source>Fysieke videogroep #%@ is gekozen en kan nu uitsluitend-lezen worden geëxtraheerd.</source>
        <translation>تم اختيار مجموعة الفيديو المادية رقم %@ ويمكن الآن استخراجها للقراءة فقط.</translation>
    </message>
    <message>
        <source>Kies eerst één gevonden videogroep.</source>
        <translation>اختر أولًا إحدى مجموعات الفيديو التي عُثر عليها.</translation>
    </message>
    <message>
        <source>Groep #%@ wordt nu opnieuw gevalideerd en exact uitgelezen. Dit bewijsbestand is nog geen afspeelbare BRAW.</source>
        <translation>يجري الآن التحقق من المجموعة رقم %@ مجددًا وقراءتها بدقة. ملف الدليل هذا ليس بعد ملف BRAW قابلًا للتشغيل.</translation>
    </message>
    <message>
        <source>De fysieke extractie kon niet starten: %@</source>
        <translation>تعذّر بدء الاستخراج المادي: %@</translation>
    </message>
    <message>
        <source>Fysieke scanstatus kon niet worden vernieuwd: %@</source>
        <translation>تعذّر تحديث حالة الفحص المادي: %@</translation>
    </message>
    <message>
        <source>Kies eerst de fysieke schijf die je wilt scannen.</source>
        <translation>اختر أولًا القرص المادي الذي تريد فحصه.</translation>
    </message>
    <message>
        <source>De automatische veiligheidscontrole van de schijf is niet geslaagd.</source>
        <translation>لم ينجح فحص الأمان التلقائي للقرص.</translation>
    </message>
    <message>
        <source>Controleer de geselecteerde fysieke schijf vlak vóór de scan.</source>
        <translation>افحص القرص المادي المحدد قبل الفحص مباشرة.</translation>
    </message>
    <message>
        <source>De fysieke read-only scan is gestart. De schijf blijft ontkoppeld; checkpoint en rapport staan in beveiligde systeemopslag.</source>
        <translation>بدأ الفحص المادي للقراءة فقط. يبقى القرص غير موصول؛ ونقطة الاستئناف والتقرير محفوظان في تخزين النظام المحمي.</translation>
    </message>
    <message>
        <source>De fysieke scan kon niet starten: %@</source>
        <translation>تعذّر بدء الفحص المادي: %@</translation>
    </message>
    <message>
        <source>Fysieke scanstatus kon niet worden gelezen: %@</source>
        <translation>تعذّرت قراءة حالة الفحص المادي: %@</translation>
    </message>
    <message>
        <source>Annuleren is mislukt: %@</source>
        <translation>فشل الإلغاء: %@</translation>
    </message>
    <message>
        <source>Hervatten is mislukt: %@</source>
        <translation>فشل الاستئناف: %@</translation>
    </message>
    <message>
        <source>De scan is hervat vanaf het brongebonden checkpoint.</source>
        <translation>استؤنف الفحص من نقطة الاستئناف المرتبطة بالمصدر.</translation>
    </message>
    <message>
        <source>Jobs konden niet worden geladen: %@</source>
        <translation>تعذّر تحميل المهام: %@</translation>
    </message>
    <message>
        <source>Kies eerst een bronbestand.</source>
        <translation>اختر ملف المصدر أولاً.</translation>
    </message>
    <message>
        <source>De werkmap is nog niet beschikbaar.</source>
        <translation>مجلد العمل غير متاح بعد.</translation>
    </message>
    <message>
        <source>Kies eerst de bron voordat je een werkmap kiest.</source>
        <translation>اختر المصدر قبل أن تختار مجلد العمل.</translation>
    </message>
    <message>
        <source>Job %@ is veilig aangemaakt.</source>
        <translation>تم إنشاء المهمة %@ بأمان.</translation>
    </message>
    <message>
        <source>Bestandsmachtiging kon niet worden bewaard: %@</source>
        <translation>تعذّر حفظ إذن الملف: %@</translation>
    </message>
    <message>
        <source>Kies beschadigd BRAW-bestand</source>
        <translation>اختر ملف BRAW التالف</translation>
    </message>
    <message>
        <source>Kies forensische image</source>
        <translation>اختر صورة القرص الجنائية</translation>
    </message>
    <message>
        <source>Kies optionele gezonde BRAW-referentie</source>
        <translation>اختر مرجع BRAW سليمًا (اختياري)</translation>
    </message>
    <message>
        <source>Audio van de gezonde referentie kon niet veilig worden geprofileerd: %@</source>
        <translation>تعذّر تحليل صوت المرجع السليم بأمان: %@</translation>
    </message>
    <message>
        <source>Kies bestaande Reelkeep-werkmap</source>
        <translation>اختر مجلد عمل Reelkeep موجودًا</translation>
    </message>
    <message>
        <source>Werkmapmachtiging kon niet worden bewaard: %@</source>
        <translation>تعذّر حفظ إذن مجلد العمل: %@</translation>
    </message>
    <message>
        <source>Groep %@ is als exact framepakket geëxtraheerd.</source>
        <translation>تم استخراج المجموعة %@ كحزمة إطارات مطابقة تمامًا.</translation>
    </message>
    <message>
        <source>Video-only BRAW voor groep %@ is opgebouwd en structureel gevalideerd.</source>
        <translation>تم إنشاء ملف BRAW للفيديو فقط للمجموعة %@ والتحقق من بنيته.</translation>
    </message>
    <message>
        <source>De officiële Blackmagic RAW SDK decodeerde alle gekozen controleframes.</source>
        <translation>فكّت حزمة Blackmagic RAW SDK الرسمية ترميز جميع إطارات التحقق المختارة.</translation>
    </message>
    <message>
        <source>SDK-validatie is afgerond, maar minimaal één controleframe faalde.</source>
        <translation>اكتمل التحقق عبر SDK، لكن إطار تحقق واحدًا على الأقل فشل.</translation>
    </message>
    <message>
        <source>Watermerkpreview met %@ verspreide beelden is klaar.</source>
        <translation>المعاينة ذات العلامة المائية بـ %@ صور موزعة جاهزة.</translation>
    </message>
    <message>
        <source>Diagnoserapport kon niet veilig worden geladen: %@</source>
        <translation>تعذّر تحميل تقرير التشخيص بأمان: %@</translation>
    </message>
    <message>
        <source>De nieuwe BRAW is gevalideerd en de watermerkpreview staat klaar.</source>
        <translation>تم التحقق من ملف BRAW الجديد والمعاينة ذات العلامة المائية جاهزة.</translation>
    </message>
    <message>
        <source>De nieuwe BRAW is structureel én met de officiële SDK gevalideerd.</source>
        <translation>تم التحقق من ملف BRAW الجديد بنيويًا ومن خلال SDK الرسمية.</translation>
    </message>
    <message>
        <source>Minimaal één SDK-controleframe kon niet betrouwbaar worden verwerkt.</source>
        <translation>تعذّرت معالجة إطار تحقق واحد على الأقل من SDK بشكل موثوق.</translation>
    </message>
    <message>
        <source>De nieuwe BRAW wacht op de officiële SDK-eindcontrole.</source>
        <translation>ملف BRAW الجديد بانتظار الفحص النهائي عبر SDK الرسمية.</translation>
    </message>
    <message>
        <source>Gevalideerde frames zijn verzameld; containeropbouw volgt.</source>
        <translation>تم جمع الإطارات المتحقق منها؛ يلي ذلك بناء الحاوية.</translation>
    </message>
    <message>
        <source>Kies een gevonden videogroep en start het herstel.</source>
        <translation>اختر مجموعة فيديو تم العثور عليها وابدأ الاستعادة.</translation>
    </message>
    <message>
        <source>De scan is niet voltooid.</source>
        <translation>لم يكتمل الفحص.</translation>
    </message>
    <message>
        <source>Herstel voltooid: de nieuwe BRAW en watermerkpreview staan klaar.</source>
        <translation>اكتملت الاستعادة: ملف BRAW الجديد والمعاينة ذات العلامة المائية جاهزان.</translation>
    </message>
    <message>
        <source>Fysiek herstel stopte veilig: %@</source>
        <translation>توقفت الاستعادة الفعلية بأمان: %@</translation>
    </message>
    <message>
        <source>De herstelmap is geen bestaande lokale map.</source>
        <translation>مجلد الاستعادة ليس مجلدًا محليًا موجودًا.</translation>
    </message>
    <message>
        <source>Groep #%@ is als video-only BRAW opgebouwd, door de officiële SDK gevalideerd en als watermerkpreview klaargezet.</source>
        <translation>أُعيد بناء المجموعة رقم %@ كملف BRAW للفيديو فقط، وتحقّقت منها حزمة SDK الرسمية، وجُهّزت كمعاينة بعلامة مائية.</translation>
    </message>
    <message>
        <source>Onderbroken bij afsluiten. Je kunt het voorbeeld opnieuw proberen; de scan is behouden.</source>
        <translation>توقف عند الإغلاق. يمكنك إعادة محاولة المعاينة؛ تم الاحتفاظ بالفحص.</translation>
    </message>
    <message>
        <source>Vorige herstelpoging onderbroken. De scan en eerdere gecontroleerde uitvoer zijn behouden.</source>
        <translation>توقفت محاولة الاستعادة السابقة. تم الاحتفاظ بالفحص وبالمخرجات التي تم التحقق منها سابقًا.</translation>
    </message>
    <message>
        <source>Vorige selectie hersteld. Controleer de bestemming en ga verder.</source>
        <translation>تمت استعادة التحديد السابق. تحقّق من الوجهة وتابع.</translation>
    </message>
    <message>
        <source>De sessie blijft in het geheugen. Sluit de oorspronkelijke bron aan en kies een werkmap op een andere schijf om de voortgang te bewaren. %@</source>
        <translation>تبقى الجلسة في الذاكرة. صِل المصدر الأصلي واختر مجلد عمل على قرص آخر لحفظ التقدم. %@</translation>
    </message>
    <message>
        <source>De sessie is groter dan 4 MiB.</source>
        <translation>حجم الجلسة أكبر من 4 MiB.</translation>
    </message>
    <message>
        <source>Niet alle vondsten konden worden geladen: %@</source>
        <translation>تعذّر تحميل كل النتائج: %@</translation>
    </message>
    <message>
        <source>Er loopt nog een scan, voorbereiding of export. Wacht tot die klaar is of stop die eerst.</source>
        <translation>لا يزال هناك فحص أو تحضير أو تصدير قيد التشغيل. انتظر حتى ينتهي أو أوقفه أولاً.</translation>
    </message>
    <message>
        <source>De systeemhelper kon zijn gegevens niet verwijderen. Kies eerst ‘Systeemhelper bijwerken’ en probeer het opnieuw.</source>
        <translation>لم يتمكن مساعد النظام من حذف بياناته. اختر أولاً ‘تحديث المساعد النظامي’ ثم حاول مرة أخرى.</translation>
    </message>
    <message>
        <source>De systeemhelper kon dit niet verwijderen: %@. Verwijder het zo nodig zelf, met beheerdersrechten.</source>
        <translation>لم يتمكن مساعد النظام من حذف ما يلي: %@. احذفه بنفسك عند الحاجة بصلاحيات المسؤول.</translation>
    </message>
    <message>
        <source>De systeemhelper kon zijn opgeslagen gegevens niet verwijderen. Verwijder ze zo nodig zelf, met beheerdersrechten.</source>
        <translation>لم يتمكن مساعد النظام من حذف بياناته المحفوظة. احذفها بنفسك عند الحاجة بصلاحيات المسؤول.</translation>
    </message>
    <message>
        <source>De systeemhelper staat uit en kon zijn opgeslagen gegevens niet verwijderen: %@. Zet hem aan en probeer het opnieuw, of verwijder het zelf met beheerdersrechten.</source>
        <translation>مساعد النظام متوقف ولم يتمكن من حذف بياناته المحفوظة: %@. شغّله وحاول مرة أخرى، أو احذفها بنفسك بصلاحيات المسؤول.</translation>
    </message>
    <message>
        <source>Niet alles in de gegevensmap kon worden verwijderd: %@.</source>
        <translation>تعذر حذف كل ما في مجلد البيانات: %@.</translation>
    </message>
    <message>
        <source>Reelkeep kon niet naar de prullenmand. Verwijder %@ met beheerdersrechten of met het pakketbeheer van je systeem.</source>
        <translation>تعذر نقل Reelkeep إلى سلة المهملات. احذف %@ بصلاحيات المسؤول أو بمدير الحزم في نظامك.</translation>
    </message>
    <message>
        <source>Zoeken naar updates mislukte: de updateserver verwees naar een onveilig of ander adres.</source>
        <translation>فشل البحث عن التحديثات: أحال خادم التحديثات إلى عنوان غير آمن أو مختلف.</translation>
    </message>
    <message>
        <source>Zoeken naar updates mislukte: het updatebericht is groter dan toegestaan.</source>
        <translation>فشل البحث عن التحديثات: إشعار التحديث أكبر من المسموح به.</translation>
    </message>
    <message>
        <source>Zoeken naar updates mislukte: de updateserver is niet bereikbaar.</source>
        <translation>فشل البحث عن التحديثات: تعذّر الوصول إلى خادم التحديثات.</translation>
    </message>
    <message>
        <source>De download van de update mislukte: de server verwees naar een onveilig of ander adres.</source>
        <translation>فشل تنزيل التحديث: أحال الخادم إلى عنوان غير آمن أو مختلف.</translation>
    </message>
    <message>
        <source>De download van de update mislukte: het bestand is niet zo groot als aangekondigd. Er is niets bewaard.</source>
        <translation>فشل تنزيل التحديث: حجم الملف لا يطابق الحجم المعلن. لم يُحفظ شيء.</translation>
    </message>
    <message>
        <source>De download van de update mislukte: de controlesom van het bestand klopt niet. Er is niets bewaard.</source>
        <translation>فشل تنزيل التحديث: المجموع الاختباري للملف غير مطابق. لم يُحفظ شيء.</translation>
    </message>
    <message>
        <source>De download van de update mislukte: er kon niet in de downloadmap worden geschreven.</source>
        <translation>فشل تنزيل التحديث: تعذّرت الكتابة في مجلد التنزيلات.</translation>
    </message>
    <message>
        <source>De download van de update mislukte: de server is niet bereikbaar. Er is niets bewaard.</source>
        <translation>فشل تنزيل التحديث: تعذّر الوصول إلى الخادم. لم يُحفظ شيء.</translation>
    </message>
    <message>
        <source>Video %@: exacte beelden veilig uitlezen…</source>
        <translation>الفيديو %@: قراءة الإطارات الدقيقة بأمان…</translation>
    </message>
    <message>
        <source>Video %@: exacte beelden veilig uitlezen… %@</source>
        <translation>الفيديو %@: قراءة الإطارات الدقيقة بأمان… %@</translation>
    </message>
    <message>
        <source>Eerder beschikbaar voorbeeld staat niet meer in de cache. Maak het opnieuw met de bewaarde scan.</source>
        <translation>لم تعد المعاينة التي أُنشئت سابقًا في ذاكرة التخزين المؤقت. أنشئها مجددًا من الفحص المحفوظ.</translation>
    </message>
    <message>
        <source>De controle van de beelden is gestopt.</source>
        <translation>تم إيقاف فحص الإطارات.</translation>
    </message>
    <message>
        <source>Video %@: alle beelden controleren (%@ van %@)…</source>
        <translation>الفيديو %@: فحص جميع الإطارات (%@ من %@)…</translation>
    </message>
    <message>
        <source>Het bestand kon niet worden bewaard omdat de bestandsnaam ongeldig is.</source>
        <translation>تعذر حفظ الملف لأن اسم الملف غير صالح.</translation>
    </message>
    <message>
        <source>Het bestand kon niet worden bewaard.</source>
        <translation>تعذر حفظ الملف.</translation>
    </message>
    <message>
        <source>Voorbeeld kon niet worden gelezen.</source>
        <translation>تعذرت قراءة المعاينة.</translation>
    </message>
    <message>
        <source>STEEKPROEVEN · GEEN DOORLOPENDE VIDEO</source>
        <translation>عينات · ليس فيديو متواصلًا</translation>
    </message>
    <message>
        <source>Je keuze kon niet worden bewaard. Controleer de vrije ruimte op deze computer.</source>
        <translation>تعذّر حفظ اختيارك. تحقّق من المساحة الفارغة على هذا الكمبيوتر.</translation>
    </message>
    <message>
        <source>Je eerdere keuze kon niet worden gelezen. Kies de delen die je wilt bewaren opnieuw.</source>
        <translation>تعذّرت قراءة اختيارك السابق. اختر الأجزاء التي تريد الاحتفاظ بها مرة أخرى.</translation>
    </message>
    <message>
        <source>Dit deel is voorbereid door een eerdere versie van Reelkeep en kan niet worden geëxporteerd. Bereid je beelden opnieuw voor om het te kiezen.</source>
        <translation>أُعدّ هذا الجزء بإصدار أقدم من Reelkeep ولا يمكن تصديره. أعد تحضير لقطاتك لتتمكن من اختياره.</translation>
    </message>
    <message>
        <source>Dit deel wordt bijgewerkt door de voorbereiding. Kies het zo meteen opnieuw.</source>
        <translation>يجري تحديث هذا الجزء أثناء التحضير. اختره مرة أخرى بعد قليل.</translation>
    </message>
    <message>
        <source>Je scan is bewaard. Bereid scènes voor vanuit de beeldposities die erin staan.</source>
        <translation>تم حفظ الفحص. جهّز المشاهد من مواضع اللقطات التي يحتويها.</translation>
    </message>
    <message>
        <source>Het voorbereiden is onderbroken. Ga verder om de bewaarde beelden opnieuw te gebruiken.</source>
        <translation>توقف التجهيز. تابع لإعادة استخدام اللقطات المحفوظة.</translation>
    </message>
    <message>
        <source>De voortgang kon niet worden bewaard: %@</source>
        <translation>تعذّر حفظ التقدم: %@</translation>
    </message>
    <message>
        <source>Voorbereiden gepauzeerd. Je bewaarde beelden worden opnieuw gebruikt als je verdergaat.</source>
        <translation>تم إيقاف التجهيز مؤقتًا. ستُعاد استخدام اللقطات المحفوظة عند المتابعة.</translation>
    </message>
    <message>
        <source>Gepauzeerd: je schijf is niet beschikbaar. Ze is losgekoppeld, of de computer is in slaap gegaan. Het voorbereiden gaat vanzelf verder als de schijf terug is.</source>
        <translation>متوقف مؤقتًا: القرص غير متاح. تم فصله، أو دخل الحاسوب في وضع السكون. سيتابع التجهيز تلقائيًا عند عودة القرص.</translation>
    </message>
    <message>
        <source>Je keuze kon niet worden bewaard: %@</source>
        <translation>تعذّر حفظ اختيارك: %@</translation>
    </message>
    <message>
        <source>Beelden ophalen mislukt: %@</source>
        <translation>تعذّر جلب الصور: %@</translation>
    </message>
    <message>
        <source>De beelden konden niet van de schijf worden gelezen.</source>
        <translation>تعذّرت قراءة الصور من القرص.</translation>
    </message>
    <message>
        <source>Toon beelden</source>
        <translation>عرض الصور</translation>
    </message>
    <message>
        <source>Beelden ophalen…</source>
        <translation>جارٍ جلب الصور…</translation>
    </message>
    <message>
        <source>Veilig lokaal herstel</source>
        <translation>استعادة محلية آمنة</translation>
    </message>
    <message>
        <source>Je bron blijft ongewijzigd</source>
        <translation>يبقى مصدرك دون تغيير</translation>
    </message>
    <message>
        <source>Beveiligd</source>
        <translation>محمي</translation>
    </message>
    <message>
        <source>Audio van gezonde referentie controleren…</source>
        <translation>جارٍ فحص صوت المرجع السليم…</translation>
    </message>
    <message>
        <source>Audio-profiel bevestigd: %@ kanalen · %@-bit PCM · %@ Hz</source>
        <translation>تم تأكيد ملف الصوت: %@ قنوات · PCM بدقة %@ بت · %@ هرتز</translation>
    </message>
    <message>
        <source>Dit bevestigt alleen de referentieparameters. Audio op de beschadigde schijf moet nog apart op eigendom, continuïteit en synchronisatie worden bewezen.</source>
        <translation>هذا يؤكد معلمات المرجع فقط. لا يزال يجب إثبات الصوت على القرص التالف بشكل منفصل من حيث الملكية والاستمرارية والتزامن.</translation>
    </message>
    <message>
        <source>Referentie-audio is niet geschikt voor de huidige PCM24-analyse.</source>
        <translation>صوت المرجع غير مناسب لتحليل PCM24 الحالي.</translation>
    </message>
    <message>
        <source>Ontkoppeld</source>
        <translation>غير مُركّب</translation>
    </message>
    <message>
        <source>Nog gekoppeld</source>
        <translation>لا يزال مُركّبًا</translation>
    </message>
    <message>
        <source>Geselecteerd</source>
        <translation>محدد</translation>
    </message>
    <message>
        <source>Selecteer deze schijf als bron voor een read-only scan.</source>
        <translation>حدد هذا القرص كمصدر لفحص للقراءة فقط.</translation>
    </message>
    <message>
        <source>vereist</source>
        <translation>مطلوب</translation>
    </message>
    <message>
        <source>Niet geselecteerd</source>
        <translation>غير محدد</translation>
    </message>
    <message>
        <source>Kies…</source>
        <translation>اختر…</translation>
    </message>
    <message>
        <source>Geen werkmap beschikbaar</source>
        <translation>لا يوجد مجلد عمل متاح</translation>
    </message>
    <message>
        <source>Niet geladen</source>
        <translation>غير محمّل</translation>
    </message>
    <message>
        <source>Niet geregistreerd</source>
        <translation>غير مسجّل</translation>
    </message>
    <message>
        <source>Ingeschakeld</source>
        <translation>مفعّل</translation>
    </message>
    <message>
        <source>Goedkeuring vereist</source>
        <translation>الموافقة مطلوبة</translation>
    </message>
    <message>
        <source>Registratie nodig</source>
        <translation>التسجيل مطلوب</translation>
    </message>
    <message>
        <source>Hulp nodig? Schrijf naar %@</source>
        <translation>هل تحتاج إلى مساعدة؟ اكتب إلى %@</translation>
    </message>
    <message>
        <source>Instellingen</source>
        <translation>الإعدادات</translation>
    </message>
    <message>
        <source>Over Reelkeep</source>
        <translation>حول Reelkeep</translation>
    </message>
    <message>
        <source>Reelkeep Help</source>
        <translation>تعليمات Reelkeep</translation>
    </message>
    <message>
        <source>De resultaten van de scan worden nog geladen. Ga verder met voorbereiden als dat klaar is.</source>
        <translation>لا تزال نتائج الفحص قيد التحميل. تابع التجهيز عند انتهاء ذلك.</translation>
    </message>
    <message>
        <source>Niet alle groepen van de scan konden worden geladen. Ga verder met voorbereiden om het opnieuw te proberen; een nieuwe scan is niet nodig.</source>
        <translation>تعذّر تحميل كل مجموعات الفحص. تابع التجهيز لإعادة المحاولة؛ لا حاجة إلى فحص جديد.</translation>
    </message>
    <message>
        <source>Het voorbereiden staat op pauze. Je bewaarde beelden worden weer gebruikt als je verdergaat.</source>
        <translation>التجهيز متوقف مؤقتًا. ستُستخدم اللقطات المحفوظة مجددًا عند المتابعة.</translation>
    </message>
    <message>
        <source>Je gekozen opnamen zijn voorbereid. Kies meer opnamen, of bereid alle beelden voor.</source>
        <translation>تم تجهيز التسجيلات التي اخترتها. اختر تسجيلات أخرى، أو جهّز كل اللقطات.</translation>
    </message>
    <message>
        <source>Er zijn geen afspeelbare delen voorbereid. Je scan is bewaard; bekijk de details hieronder.</source>
        <translation>لم يُجهَّز أي جزء قابل للتشغيل. تم حفظ الفحص؛ راجع التفاصيل أدناه.</translation>
    </message>
    <message>
        <source>Je delen zijn klaar. Kies de momenten die je wilt bewaren.</source>
        <translation>أجزاؤك جاهزة. اختر اللحظات التي تريد الاحتفاظ بها.</translation>
    </message>
    <message>
        <source>De delen zijn klaar om te bekijken. Sommige opnamen hebben aandacht nodig; zie de details hieronder.</source>
        <translation>الأجزاء جاهزة للمشاهدة. بعض التسجيلات تحتاج إلى انتباه؛ راجع التفاصيل أدناه.</translation>
    </message>
    <message>
        <source>Opname %@: %@</source>
        <translation>التسجيل %@: %@</translation>
    </message>
    <message>
        <source>Oude bestandsmachtigingen konden niet worden hersteld; fysieke-schijfdetectie gaat wel door.</source>
        <translation>تعذّرت استعادة أذونات الملفات السابقة؛ يستمر اكتشاف الأقراص الفعلية.</translation>
    </message>
    <message>
        <source>Een eerder gekozen map is nu niet bereikbaar, bijvoorbeeld op een schijf die niet is aangesloten. Tot die er weer is gebruikt Reelkeep de standaardmappen.</source>
        <translation>لا يمكن الوصول الآن إلى مجلد اخترته سابقًا، مثلًا على قرص غير متصل. إلى أن يعود، يستخدم Reelkeep المجلدات القياسية.</translation>
    </message>
    <message>
        <source>De standaardwerkmap kon niet worden voorbereid: %@</source>
        <translation>تعذّر تجهيز مجلد العمل الافتراضي: %@</translation>
    </message>
    <message>
        <source>De systeemhelper is bijgewerkt. Je bestaande scans blijven bewaard.</source>
        <translation>تم تحديث مساعد النظام. تبقى عمليات الفحص الحالية محفوظة.</translation>
    </message>
    <message>
        <source>Diagnostiek bewaren</source>
        <translation>حفظ بيانات التشخيص</translation>
    </message>
    <message>
        <source>Deze scan kon niet worden verwijderd: %@</source>
        <translation>تعذّر حذف هذا الفحص: %@</translation>
    </message>
    <message>
        <source>Deze scan kon niet worden verwijderd; er wordt nog aan gewerkt.</source>
        <translation>تعذّر حذف هذا الفحص؛ لا يزال العمل عليه جاريًا.</translation>
    </message>
    <message>
        <source>Scan verwijderd; %@ vrijgemaakt. De schijf zelf is niet gewijzigd.</source>
        <translation>تم حذف الفحص؛ تم تحرير %@. لم يتم تغيير القرص نفسه.</translation>
    </message>
    <message>
        <source>Het voorbeeld kon niet starten. Controleer de bron en de voltooide scan en probeer opnieuw.</source>
        <translation>تعذر بدء المعاينة. تحقق من المصدر ومن الفحص المكتمل ثم حاول مرة أخرى.</translation>
    </message>
    <message>
        <source>De werkmap van Reelkeep is niet beschikbaar.</source>
        <translation>مجلد عمل Reelkeep غير متاح.</translation>
    </message>
    <message>
        <source>Voorbeeld mislukt: %@</source>
        <translation>فشلت المعاينة: %@</translation>
    </message>
    <message>
        <source>Voorbeeld geannuleerd.</source>
        <translation>أُلغيت المعاينة.</translation>
    </message>
    <message>
        <source>Video %@: voorbeeld opbouwen met profiel %@…</source>
        <translation>الفيديو %@: جارٍ إنشاء المعاينة باستخدام الملف التعريفي %@…</translation>
    </message>
    <message>
        <source>De opgebouwde BRAW bevat niet exact de gevonden beelden.</source>
        <translation>ملف BRAW المُعاد بناؤه لا يحتوي على الإطارات التي عُثر عليها بالضبط.</translation>
    </message>
    <message>
        <source>Een deel van de voorbeeldbeelden is beschikbaar. Probeer opnieuw voor de ontbrekende beelden.</source>
        <translation>جزء من صور المعاينة متاح. حاول مرة أخرى للحصول على الصور الناقصة.</translation>
    </message>
    <message>
        <source>Stoppen is niet bevestigd. De achtergrondopdracht kan nog actief zijn.</source>
        <translation>لم يتم تأكيد الإيقاف. قد تظل المهمة في الخلفية نشطة.</translation>
    </message>
    <message>
        <source>Automatisch voorbeeld overgeslagen om opslag te begrenzen. Je kunt het later zelf starten.</source>
        <translation>تم تخطي المعاينة التلقائية للحد من مساحة التخزين. يمكنك بدؤها بنفسك لاحقًا.</translation>
    </message>
    <message>
        <source>Achtergrondopdracht stoppen…</source>
        <translation>جارٍ إيقاف المهمة في الخلفية…</translation>
    </message>
    <message>
        <source>Video %@: nieuwe BRAW opbouwen met profiel %@…</source>
        <translation>الفيديو %@: جارٍ إنشاء ملف BRAW جديد بالملف المرجعي %@…</translation>
    </message>
    <message>
        <source>%@ van de %@ beelden konden niet volledig worden gedecodeerd. Het controlerapport is bewaard in %@.</source>
        <translation>تعذّر فك ترميز %@ من أصل %@ إطارًا بالكامل. حُفظ تقرير الفحص في %@.</translation>
    </message>
    <message>
        <source>Herstel mislukt: %@</source>
        <translation>فشلت الاستعادة: %@</translation>
    </message>
    <message>
        <source>Video %@: opslaan in %@…</source>
        <translation>الفيديو %@: جارٍ الحفظ في %@…</translation>
    </message>
    <message>
        <source>Alle %@ beelden gedecodeerd. Zonder audio; timing en kleur komen uit referentieprofiel %@. Beeldinhoud en opnamevolgorde zijn niet bevestigd.</source>
        <translation>تم فك ترميز جميع الإطارات البالغ عددها %@. بدون صوت؛ التوقيت واللون مأخوذان من الملف المرجعي %@. محتوى الصورة وترتيب التسجيل غير مؤكدين.</translation>
    </message>
    <message>
        <source>Kies eerst minimaal één video of bestand om te herstellen.</source>
        <translation>اختر أولًا فيديو أو ملفًا واحدًا على الأقل لاستعادته.</translation>
    </message>
    <message>
        <source>Blackmagic RAW is niet herbouwd: %@</source>
        <translation>لم تتم إعادة بناء Blackmagic RAW: %@</translation>
    </message>
    <message>
        <source>Je Blackmagic RAW-opnamen worden herbouwd…</source>
        <translation>تجري إعادة بناء تسجيلات Blackmagic RAW الخاصة بك…</translation>
    </message>
    <message>
        <source>Controleer je herstelresultaten.</source>
        <translation>تحقق من نتائج الاستعادة.</translation>
    </message>
    <message>
        <source>Er is niets teruggehaald.</source>
        <translation>لم تتم استعادة أي شيء.</translation>
    </message>
    <message>
        <source>%@ onderdeel is terug.</source>
        <translation>تمت استعادة %@ عنصر.</translation>
    </message>
    <message>
        <source>%@ onderdelen zijn terug.</source>
        <translation>تمت استعادة %@ عناصر.</translation>
    </message>
    <message>
        <source>%@ bestand hersteld en opgeslagen in %@.</source>
        <translation>تمت استعادة %@ ملف وحفظه في %@.</translation>
    </message>
    <message>
        <source>%@ bestanden hersteld en opgeslagen in %@.</source>
        <translation>تمت استعادة %@ ملفات وحفظها في %@.</translation>
    </message>
    <message>
        <source>%@ video hersteld en opgeslagen in %@.</source>
        <translation>تمت استعادة %@ فيديو وحفظه في %@.</translation>
    </message>
    <message>
        <source>%@ video's hersteld en opgeslagen in %@.</source>
        <translation>تمت استعادة %@ مقاطع فيديو وحفظها في %@.</translation>
    </message>
    <message>
        <source>Herstel gestopt voordat iets werd opgeslagen.</source>
        <translation>توقفت الاستعادة قبل حفظ أي شيء.</translation>
    </message>
    <message>
        <source>Video&apos;s</source>
        <translation>مقاطع الفيديو</translation>
    </message>
    <message>
        <source>Foto&apos;s</source>
        <translation>الصور</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>الصوت</translation>
    </message>
    <message>
        <source>Documenten</source>
        <translation>المستندات</translation>
    </message>
    <message>
        <source>Overig</source>
        <translation>أخرى</translation>
    </message>
    <message>
        <source>Nog %@. Met “Alles” kies je deze ook.</source>
        <translation>%@ أخرى. يختارها «الكل» أيضًا.</translation>
    </message>
    <message>
        <source>Toon meer</source>
        <translation>عرض المزيد</translation>
    </message>
    <message>
        <source>Herbouwd</source>
        <translation>أعيد بناؤه</translation>
    </message>
    <message>
        <source>%@ komt terug</source>
        <translation>يعود %@</translation>
    </message>
    <message>
        <source>%@ beeld komt terug</source>
        <translation>يعود %@ إطار</translation>
    </message>
    <message>
        <source>%@ beelden komen terug</source>
        <translation>يعود %@ إطارات</translation>
    </message>
    <message>
        <source>Video %@</source>
        <translation>فيديو %@</translation>
    </message>
    <message>
        <source>Foto %@</source>
        <translation>صورة %@</translation>
    </message>
    <message>
        <source>Geluid %@</source>
        <translation>صوت %@</translation>
    </message>
    <message>
        <source>Document %@</source>
        <translation>مستند %@</translation>
    </message>
    <message>
        <source>zonder naam gevonden</source>
        <translation>عُثر عليه بلا اسم</translation>
    </message>
    <message>
        <source>Stopping disk activity…</source>
        <translation>جارٍ إيقاف نشاط القرص…</translation>
    </message>
    <message>
        <source>Keeping the disk protected while it ejects…</source>
        <translation>إبقاء القرص محميًا أثناء إخراجه…</translation>
    </message>
    <message>
        <source>Waiting for disk reads to stop…</source>
        <translation>في انتظار توقف القراءة من القرص…</translation>
    </message>
    <message>
        <source>Ejecting disk…</source>
        <translation>جارٍ إخراج القرص…</translation>
    </message>
    <message>
        <source>Reelkeep kon het uitwerpen niet voorbereiden. De schijf blijft alleen-lezen beschermd; probeer opnieuw.</source>
        <translation>تعذّر على Reelkeep التحضير للإخراج. يبقى القرص محميًا للقراءة فقط؛ حاول مرة أخرى.</translation>
    </message>
    <message>
        <source>De schijf is nog in gebruik. Wacht tot de opdrachten zijn gestopt en probeer uitwerpen opnieuw.</source>
        <translation>لا يزال القرص قيد الاستخدام. انتظر حتى تتوقف المهام ثم حاول الإخراج مرة أخرى.</translation>
    </message>
    <message>
        <source>%@ is veilig uitgeworpen. Je kunt de kabel losmaken; je scan en bewaarde voorbeelden blijven behouden. De schijf blijft beschermd en opent de volgende keer weer alleen-lezen.</source>
        <translation>تم إخراج %@ بأمان. يمكنك فصل الكابل؛ يتم الاحتفاظ بالفحص والمعاينات المحفوظة. يبقى القرص محميًا ويُفتح للقراءة فقط مرة أخرى في المرة القادمة.</translation>
    </message>
    <message>
        <source>%@ is veilig uitgeworpen. Je kunt de kabel losmaken; je scan en bewaarde voorbeelden blijven behouden.</source>
        <translation>تم إخراج %@ بأمان. يمكنك فصل الكابل؛ يتم الاحتفاظ بالفحص والمعاينات المحفوظة.</translation>
    </message>
    <message>
        <source>Gereed</source>
        <translation>اكتمل</translation>
    </message>
    <message>
        <source>Bezig met zoeken…</source>
        <translation>جارٍ البحث…</translation>
    </message>
    <message>
        <source>Voorbereiden…</source>
        <translation>جارٍ التحضير…</translation>
    </message>
    <message>
        <source>Klaar voor read-only scan</source>
        <translation>جاهز للفحص للقراءة فقط</translation>
    </message>
    <message>
        <source>Klaar (wordt bij de scan veilig ontkoppeld)</source>
        <translation>جاهز (سيُفصل بأمان عند الفحص)</translation>
    </message>
    <message>
        <source>Controle vereist</source>
        <translation>يلزم التحقق</translation>
    </message>
    <message>
        <source>De namen op deze schijf</source>
        <translation>الأسماء على هذا القرص</translation>
    </message>
    <message>
        <source>konden niet worden gelezen</source>
        <translation>تعذّرت قراءتها</translation>
    </message>
    <message>
        <source>worden gelezen, ongeveer een minuut</source>
        <translation>جارٍ قراءتها، نحو دقيقة</translation>
    </message>
    <message>
        <source>gelezen</source>
        <translation>تمت القراءة</translation>
    </message>
    <message>
        <source>nog niet gelezen</source>
        <translation>لم تتم القراءة بعد</translation>
    </message>
    <message>
        <source>De hele schijf, voor wat zijn naam kwijt is</source>
        <translation>القرص كله، لما فقد اسمه</translation>
    </message>
    <message>
        <source>%@ van %@</source>
        <translation>%@ من %@</translation>
    </message>
    <message>
        <source>beoordelen wat er gevonden is</source>
        <translation>تقييم ما تم العثور عليه</translation>
    </message>
    <message>
        <source>nog ongeveer %@</source>
        <translation>يتبقى نحو %@</translation>
    </message>
    <message>
        <source>gestopt bij %@</source>
        <translation>توقف عند %@</translation>
    </message>
    <message>
        <source>gestopt</source>
        <translation>متوقف</translation>
    </message>
    <message>
        <source>Bestanden die hun naam kwijt zijn</source>
        <translation>ملفات فقدت أسماءها</translation>
    </message>
    <message>
        <source>er kon niet naar worden gezocht</source>
        <translation>تعذّر البحث عنها</translation>
    </message>
    <message>
        <source>%@ gevonden</source>
        <translation>تم العثور على %@</translation>
    </message>
    <message>
        <source>begint</source>
        <translation>يبدأ</translation>
    </message>
    <message>
        <source>niets gevonden</source>
        <translation>لم يُعثر على شيء</translation>
    </message>
    <message>
        <source>nog niet gezocht</source>
        <translation>لم يتم البحث بعد</translation>
    </message>
    <message>
        <source>nadat de hele schijf is gelezen</source>
        <translation>بعد قراءة القرص كله</translation>
    </message>
    <message>
        <source>Blackmagic RAW-opnamen</source>
        <translation>تسجيلات Blackmagic RAW</translation>
    </message>
    <message>
        <source>%@ kon niet worden klaargemaakt</source>
        <translation>تعذّر تجهيز %@</translation>
    </message>
    <message>
        <source>%@ konden niet worden klaargemaakt</source>
        <translation>تعذّر تجهيز %@</translation>
    </message>
    <message>
        <source>%@ van %@ klaar</source>
        <translation>جاهز %@ من %@</translation>
    </message>
    <message>
        <source>wacht op je schijf</source>
        <translation>في انتظار قرصك</translation>
    </message>
    <message>
        <source>een eerste blik op elke opname</source>
        <translation>نظرة أولى على كل تسجيل</translation>
    </message>
    <message>
        <source>een eerste blik op %@ opname</source>
        <translation>نظرة أولى على %@ تسجيل</translation>
    </message>
    <message>
        <source>een eerste blik op %@ opnamen</source>
        <translation>نظرة أولى على %@ تسجيلات</translation>
    </message>
    <message>
        <source>deze: %@ van %@ beeld</source>
        <translation>هذا: %@ من %@ إطار</translation>
    </message>
    <message>
        <source>deze: %@ van %@ beelden</source>
        <translation>هذا: %@ من %@ إطارات</translation>
    </message>
    <message>
        <source>wacht om te worden klaargemaakt</source>
        <translation>في انتظار التجهيز</translation>
    </message>
    <message>
        <source>Blackmagic RAW · %@ · bewaard zoals je het eerder koos</source>
        <translation>Blackmagic RAW · %@ · محفوظ كما اخترته من قبل</translation>
    </message>
    <message>
        <source>Blackmagic RAW · %@ · zonder naam gevonden</source>
        <translation>Blackmagic RAW · %@ · عُثر عليه دون اسم</translation>
    </message>
    <message>
        <source>Opname %@</source>
        <translation>تسجيل %@</translation>
    </message>
    <message>
        <source>ongeveer %@</source>
        <translation>نحو %@</translation>
    </message>
    <message>
        <source>Wordt klaargemaakt</source>
        <translation>قيد التحضير</translation>
    </message>
    <message>
        <source>Wordt klaargemaakt · %@%%</source>
        <translation>قيد التحضير · %@%%</translation>
    </message>
    <message>
        <source>Wacht op zijn beurt</source>
        <translation>ينتظر دوره</translation>
    </message>
    <message>
        <source>Scannerselectie</source>
        <translation>اختيار الماسح</translation>
    </message>
    <message>
        <source>Geschikt</source>
        <translation>مؤهل</translation>
    </message>
    <message>
        <source>Alleen bewijs</source>
        <translation>دليل فقط</translation>
    </message>
    <message>
        <source>%@ bestand is precies zo gekopieerd als het op de schijf stond, en gecontroleerd tegen wat er is gelezen.</source>
        <translation>نُسخ %@ ملف تمامًا كما كان على القرص، وتمت مطابقته مع ما قُرئ.</translation>
    </message>
    <message>
        <source>%@ bestanden zijn precies zo gekopieerd als ze op de schijf stonden, en gecontroleerd tegen wat er is gelezen.</source>
        <translation>نُسخت %@ ملفات تمامًا كما كانت على القرص، وتمت مطابقتها مع ما قُرئ.</translation>
    </message>
    <message>
        <source>%@ van %@ bestand is precies zo gekopieerd als het op de schijf stond.</source>
        <translation>نُسخ %@ من %@ ملف تمامًا كما كان على القرص.</translation>
    </message>
    <message>
        <source>%@ van %@ bestanden zijn precies zo gekopieerd als ze op de schijf stonden.</source>
        <translation>نُسخت %@ من %@ ملفات تمامًا كما كانت على القرص.</translation>
    </message>
    <message>
        <source>BRAW-bestand</source>
        <translation>ملف BRAW</translation>
    </message>
    <message>
        <source>Schijfimage</source>
        <translation>صورة القرص</translation>
    </message>
    <message>
        <source>Fysieke schijf</source>
        <translation>قرص فعلي</translation>
    </message>
    <message>
        <source>Beschadigd BRAW-bestand</source>
        <translation>ملف BRAW تالف</translation>
    </message>
    <message>
        <source>Forensische schijfimage</source>
        <translation>صورة قرص جنائية</translation>
    </message>
    <message>
        <source>De systeemhelper kan de gekozen schijf ontkoppelen en een hervatbare read-only sectorscan uitvoeren. Rapport en checkpoint blijven in afgeschermde systeemopslag.</source>
        <translation>يمكن لمساعد النظام إلغاء تحميل القرص المختار وإجراء فحص للقطاعات للقراءة فقط قابل للاستئناف. يبقى التقرير ونقطة التحقق في تخزين النظام المحمي.</translation>
    </message>
    <message>
        <source>Een forensische image werkt volledig binnen de veilige app-sandbox.</source>
        <translation>يقرأ Reelkeep الصورة الجنائية بنفسه، دون مساعد النظام.</translation>
    </message>
    <message>
        <source>Video %@: intacte video %@ controleren…</source>
        <translation>الفيديو %@: جارٍ فحص الفيديو السليم %@…</translation>
    </message>
    <message>
        <source>Kies een map op een gezonde schijf met een intacte video van dezelfde camera en instellingen.</source>
        <translation>اختر مجلدًا على قرص سليم يحتوي على فيديو سليم من الكاميرا نفسها وبالإعدادات نفسها.</translation>
    </message>
    <message>
        <source>Reelkeep gebruikt de opnamen in %@ bij het herbouwen. Haal je opnamen opnieuw terug.</source>
        <translation>يستخدم Reelkeep التسجيلات الموجودة في %@ عند إعادة البناء. استعد تسجيلاتك مرة أخرى.</translation>
    </message>
    <message>
        <source>In deze map staat geen hele opname die Reelkeep kan gebruiken. Kies een map met een opname van dezelfde camera, gemaakt met dezelfde instellingen.</source>
        <translation>لا يحتوي هذا المجلد على تسجيل كامل يمكن لـ Reelkeep استخدامه. اختر مجلدًا فيه تسجيل من الكاميرا نفسها، مصنوع بالإعدادات نفسها.</translation>
    </message>
    <message>
        <source>Intacte video&apos;s van dezelfde camera zoeken…</source>
        <translation>جارٍ البحث عن مقاطع فيديو سليمة من الكاميرا نفسها…</translation>
    </message>
    <message>
        <source>Video %@: officiële SDK-controle van beeld %@…</source>
        <translation>الفيديو %@: فحص SDK الرسمي للإطار %@…</translation>
    </message>
    <message>
        <source>Beeld %@ kon niet worden gedecodeerd.</source>
        <translation>تعذر فك ترميز الإطار %@.</translation>
    </message>
    <message>
        <source>Er kon geen venster worden geopend om een map of bestand te kiezen.</source>
        <translation>تعذّر فتح نافذة لاختيار مجلد أو ملف.</translation>
    </message>
    <message>
        <source>Reelkeep kon zichzelf niet naar %@ kopiëren. Laat een beheerder het daar als root installeren en open het vanaf daar.</source>
        <translation>تعذّر على Reelkeep نسخ نفسه إلى %@. اطلب من مسؤول تثبيته هناك بصلاحيات root ثم افتحه من هناك.</translation>
    </message>
    <message>
        <source>De systeemhelper kon niet worden afgemeld (%@). Laat een beheerder hem afmelden: als root in een terminal dovrin-helper-registration unregister uitvoeren, uit de map Contents/Library/LaunchServices van Reelkeep.</source>
        <translation>تعذّر إلغاء تسجيل مساعد النظام (%@). اطلب من مسؤول إلغاء تسجيله: تشغيل dovrin-helper-registration unregister بصلاحيات root في طرفية، من المجلد Contents/Library/LaunchServices في Reelkeep.</translation>
    </message>
    <message>
        <source>Op deze computer ontbreekt pkexec, waarmee Reelkeep om het wachtwoord van een beheerder vraagt. Laat een beheerder daarom dit commando als root uitvoeren in een terminal en kies daarna ‘Controleer opnieuw’:</source>
        <translation>لا يوجد pkexec على هذا الحاسوب، وهو ما يستخدمه Reelkeep لطلب كلمة مرور المسؤول. لذلك اطلب من مسؤول تشغيل هذا الأمر بصلاحيات root في طرفية، ثم اختر «تحقق مرة أخرى»:</translation>
    </message>
    <message>
        <source>Een beheerder kan de systeemhelper ook zelf registreren: voer dit commando als root uit in een terminal en kies daarna ‘Controleer opnieuw’:</source>
        <translation>يمكن للمسؤول أيضًا تسجيل مساعد النظام بنفسه: شغّل هذا الأمر بصلاحيات root في طرفية، ثم اختر «تحقق مرة أخرى»:</translation>
    </message>
    <message>
        <source>Commando voor de beheerder</source>
        <translation>أمر للمسؤول</translation>
    </message>
    <message>
        <source>Kopieer commando</source>
        <translation>انسخ الأمر</translation>
    </message>
    <message>
        <source>Sluit je schijf nog niet aan. Zonder systeemhelper koppelt Linux hem gewoon aan en kan het erop schrijven. Is hij al aangesloten, laat hem dan zitten en gebruik hem niet.</source>
        <translation>لا توصل قرصك بعد. بدون مساعد النظام يقوم Linux بتركيبه كالمعتاد وقد يكتب عليه. إن كان موصولًا بالفعل فاتركه كما هو ولا تستخدمه.</translation>
    </message>
    <message>
        <source>Sluit je schijf pas nu aan. Schijven die je nu aansluit opent Reelkeep alleen-lezen, zodat Linux er niets op schrijft.</source>
        <translation>صِل قرصك الآن. يفتح Reelkeep الأقراص التي تصلها الآن للقراءة فقط، فلا يكتب Linux عليها شيئًا.</translation>
    </message>
    <message>
        <source>De standaardmap van Reelkeep op deze computer</source>
        <translation>مجلد Reelkeep القياسي على هذا الكمبيوتر</translation>
    </message>
    <message>
        <source>Linux laat de systeemhelper de schijf nog niet rechtstreeks lezen: systemd schermt zijn dienst af van schijven. Laat een beheerder dat opheffen en probeer de scan opnieuw.</source>
        <translation>لا يسمح Linux بعد لمساعد النظام بقراءة القرص مباشرة: إذ يعزل systemd خدمته عن الأقراص. اطلب من مسؤول رفع ذلك ثم أعد محاولة الفحص.</translation>
    </message>
    <message>
        <source>Deze build van Reelkeep registreert de systeemhelper niet zelf: dat is bij het bouwen uitgezet. De systeemhelper is wel meegeleverd; een beheerder kan hem registreren met het commando dat Reelkeep toont.</source>
        <translation>لا يسجّل هذا الإصدار من Reelkeep مساعد النظام بنفسه: فقد عُطّل ذلك عند بنائه. مساعد النظام مرفق مع ذلك؛ ويمكن للمسؤول تسجيله بالأمر الذي يعرضه Reelkeep.</translation>
    </message>
    <message>
        <source>Engineering-build: niet geschikt voor distributie. De systeemhelper is geregistreerd via een ontwikkelaarsinstelling.</source>
        <translation>إصدار هندسي: غير مناسب للتوزيع. سُجّل مساعد النظام عبر إعداد للمطورين.</translation>
    </message>
    <message>
        <source>De systeemhelper is geregistreerd, maar systemd heeft hem nog niet aangezet. Kies ‘Zet systeemhelper aan’.</source>
        <translation>سُجّل مساعد النظام، لكن systemd لم يشغّله بعد. اختر «شغّل مساعد النظام».</translation>
    </message>
    <message>
        <source>De fysieke scan kan pas starten nadat de beperkte systeemhelper actief is en via zijn socket gecontroleerd is.</source>
        <translation>لا يمكن أن يبدأ الفحص الفعلي إلا بعد أن يعمل مساعد النظام المقيّد ويُتحقَّق منه عبر مقبسه.</translation>
    </message>
    <message>
        <source>De systeemhelper staat klaar, maar systemd heeft hem nog niet aangezet. Zet hem aan met het wachtwoord van een beheerder (pkexec) en druk daarna opnieuw op Scan.</source>
        <translation>مساعد النظام جاهز، لكن systemd لم يشغّله بعد. شغّله بكلمة مرور المسؤول (pkexec) ثم اضغط «فحص» مرة أخرى.</translation>
    </message>
    <message>
        <source>systemd heeft de bijgewerkte systeemhelper nog niet aangezet. Kies ‘Zet systeemhelper aan’. Je bestaande scans blijven bewaard.</source>
        <translation>لم يشغّل systemd مساعد النظام المحدَّث بعد. اختر «شغّل مساعد النظام». تبقى عمليات الفحص الحالية محفوظة.</translation>
    </message>
    <message>
        <source>Kon niet worden klaargemaakt</source>
        <translation>تعذّر تجهيزها</translation>
    </message>
    <message>
        <source>Niets afspeelbaars gevonden</source>
        <translation>لم يُعثر على شيء قابل للتشغيل</translation>
    </message>
    <message>
        <source>Geen enkel beeld van deze opname kon worden gedecodeerd.</source>
        <translation>تعذّر فك ترميز أي إطار من هذا التسجيل.</translation>
    </message>
    <message>
        <source>De beelden van deze opname vormen geen deel dat afspeelt.</source>
        <translation>لا تشكّل إطارات هذا التسجيل أي جزء قابل للتشغيل.</translation>
    </message>
    <message>
        <source>Er is te weinig vrije ruimte in de beveiligde opslag van de systeemhelper op de systeemschijf van deze computer. Maak daar ruimte vrij en probeer opnieuw.</source>
        <translation>المساحة الحرة في التخزين المحمي لمساعد النظام على قرص النظام في هذا الحاسوب قليلة جدًا. أفرغ مساحة هناك وحاول مرة أخرى.</translation>
    </message>
    <message>
        <source>Scène %@</source>
        <translation>المشهد %@</translation>
    </message>
    <message>
        <source>Opname %@ · deel %@</source>
        <translation>التسجيل %@ · الجزء %@</translation>
    </message>
    <message>
        <source>Reelkeep kon de uitgelezen beelden niet controleren: het bestand dat de systeemhelper heeft klaargezet ontbreekt of is onleesbaar. De bron is niet gewijzigd.</source>
        <translation>تعذّر على Reelkeep فحص الإطارات المقروءة: الملف الذي جهّزه مساعد النظام مفقود أو غير قابل للقراءة. لم يتغيّر المصدر.</translation>
    </message>
    <message>
        <source>nog minder dan een minuut</source>
        <translation>يتبقى أقل من دقيقة</translation>
    </message>
    <message>
        <source>De bestandsbeheerder kon niet worden geopend.</source>
        <translation>تعذّر فتح مدير الملفات.</translation>
    </message>
</context>
<context>
    <name>app::AppModel</name>
    <message>
        <source>Schijfdetectie is nog niet uitgevoerd.</source>
        <translation>لم يُشغَّل اكتشاف الأقراص بعد.</translation>
    </message>
</context>
<context>
    <name>app::AutomaticRestoreSteps</name>
    <message>
        <source>videoframes verzamelen</source>
        <translation>جمع إطارات الفيديو</translation>
    </message>
    <message>
        <source>BRAW-container opbouwen</source>
        <translation>بناء حاوية BRAW</translation>
    </message>
    <message>
        <source>officiële SDK-validatie</source>
        <translation>التحقق الرسمي عبر SDK</translation>
    </message>
    <message>
        <source>watermerkpreview maken</source>
        <translation>إنشاء معاينة بعلامة مائية</translation>
    </message>
</context>
<context>
    <name>app::BlackmagicRuntime</name>
    <message>
        <source>%@ of %@</source>
        <translation>%@ أو %@</translation>
    </message>
    <message>
        <source>Op deze schijf staan Blackmagic RAW-opnamen. Om die te tonen en te herbouwen heeft Reelkeep de gratis software ‘Blackmagic RAW %@’ van Blackmagic Design nodig (versie %@). De kopie die in DaVinci Resolve zit, telt niet mee. Installeer het van de supportpagina van Blackmagic Design en kies daarna Controleer opnieuw. Alle andere bestanden werken zonder.</source>
        <translation>يحتوي هذا القرص على تسجيلات Blackmagic RAW. لعرضها وإعادة بنائها يحتاج Reelkeep إلى البرنامج المجاني ‘Blackmagic RAW %@’ من Blackmagic Design (الإصدار %@). النسخة الموجودة داخل DaVinci Resolve لا تُحتسب. ثبّته من صفحة الدعم لدى Blackmagic Design ثم اختر تحقق مرة أخرى. تعمل جميع الملفات الأخرى من دونه.</translation>
    </message>
    <message>
        <source>Op deze schijf staan Blackmagic RAW-opnamen. Op deze Mac staat Blackmagic RAW %@; Reelkeep werkt met versie %@. Installeer een van die versies van de supportpagina van Blackmagic Design, waar elke versie onder haar eigen naam staat, en kies daarna Controleer opnieuw. Alle andere bestanden werken zonder.</source>
        <translation>يحتوي هذا القرص على تسجيلات Blackmagic RAW. على هذا الحاسوب Blackmagic RAW %@؛ يعمل Reelkeep مع الإصدار %@. ثبّت أحد هذين الإصدارين من صفحة الدعم لدى Blackmagic Design، حيث يظهر كل إصدار باسمه الخاص، ثم اختر تحقق مرة أخرى. تعمل جميع الملفات الأخرى من دونه.</translation>
    </message>
    <message>
        <source>Op Linux zoekt Reelkeep het in de map %@. Die map en alles erin moeten van root zijn en voor niemand anders te wijzigen.</source>
        <translation>على Linux يبحث Reelkeep عنه في المجلد %@. يجب أن يكون هذا المجلد وكل ما فيه مملوكًا لـ root وألا يستطيع أحد غيره تغييره.</translation>
    </message>
</context>
<context>
    <name>app::BlackmagicRuntimeBanner</name>
    <message>
        <source>Blackmagic RAW installeren</source>
        <translation>تثبيت Blackmagic RAW</translation>
    </message>
    <message>
        <source>Open de supportpagina van Blackmagic Design</source>
        <translation>افتح صفحة الدعم لدى Blackmagic Design</translation>
    </message>
    <message>
        <source>Controleer opnieuw</source>
        <translation>تحقق مرة أخرى</translation>
    </message>
</context>
<context>
    <name>app::BrawSoundTally</name>
    <message>
        <source>Het geluid is mee teruggekomen.</source>
        <translation>عاد الصوت أيضًا.</translation>
    </message>
    <message>
        <source>%@ ervan heeft het geluid teruggekregen.</source>
        <translation>استعاد %@ منها الصوت.</translation>
    </message>
    <message>
        <source>%@ ervan hebben het geluid teruggekregen.</source>
        <translation>استعادت %@ منها الصوت.</translation>
    </message>
    <message>
        <source>Waar het geluid verloren ging, is het stil.</source>
        <translation>حيث فُقد الصوت يوجد صمت.</translation>
    </message>
    <message>
        <source>In %@ ervan is het geluid stil waar het verloren ging.</source>
        <translation>في %@ منها يكون الصوت صامتًا حيث فُقد.</translation>
    </message>
    <message>
        <source>Alleen beeld: het geluid kon niet worden teruggehaald.</source>
        <translation>صورة فقط: تعذّر استعادة الصوت.</translation>
    </message>
    <message>
        <source>Alleen beeld: van geen van deze opnamen kon het geluid worden teruggehaald.</source>
        <translation>صورة فقط: تعذّر استعادة الصوت لأي من هذه التسجيلات.</translation>
    </message>
    <message>
        <source>%@ ervan bevat alleen beeld: het geluid kon niet worden teruggehaald.</source>
        <translation>%@ منها يحتوي على صورة فقط: تعذّر استعادة الصوت.</translation>
    </message>
    <message>
        <source>%@ ervan bevatten alleen beeld: het geluid kon niet worden teruggehaald.</source>
        <translation>%@ منها تحتوي على صورة فقط: تعذّر استعادة الصوت.</translation>
    </message>
</context>
<context>
    <name>app::CameraRecordingFormat</name>
    <message>
        <source>ARRIRAW-beeld</source>
        <translation>صورة ARRIRAW</translation>
    </message>
    <message>
        <source>ARRIRAW HDE-beeld</source>
        <translation>صورة ARRIRAW HDE</translation>
    </message>
    <message>
        <source>MXF-video</source>
        <translation>فيديو MXF</translation>
    </message>
    <message>
        <source>QuickTime-video</source>
        <translation>فيديو QuickTime</translation>
    </message>
    <message>
        <source>MP4-video</source>
        <translation>فيديو MP4</translation>
    </message>
    <message>
        <source>Videobestand</source>
        <translation>ملف فيديو</translation>
    </message>
</context>
<context>
    <name>app::CarvedFileEntry</name>
    <message>
        <source>Volledig bereik gevonden</source>
        <translation>تم العثور على النطاق الكامل</translation>
    </message>
    <message>
        <source>Beelden zonder bestandsbegin · wordt bij export opgebouwd</source>
        <translation>إطارات بلا بداية ملف · يُعاد بناؤها عند التصدير</translation>
    </message>
    <message>
        <source>Onvolledig bereik · wordt bij export opgebouwd</source>
        <translation>نطاق غير مكتمل · يُعاد بناؤه عند التصدير</translation>
    </message>
    <message>
        <source>Onvolledig bereik</source>
        <translation>نطاق غير مكتمل</translation>
    </message>
</context>
<context>
    <name>app::CatalogFileEntry</name>
    <message>
        <source>Niet uitleesbaar</source>
        <translation>غير قابل للقراءة</translation>
    </message>
    <message>
        <source>Verwijderd · de plek hoort nu bij een bestand dat nog op de schijf staat</source>
        <translation>محذوف · المكان الآن لملف لا يزال على القرص</translation>
    </message>
    <message>
        <source>Verwijderd · beschadigd, wordt bij export opgebouwd</source>
        <translation>محذوف · تالف، يُعاد بناؤه عند التصدير</translation>
    </message>
    <message>
        <source>Op de schijf · beschadigd, wordt bij export opgebouwd</source>
        <translation>على القرص · تالف، يُعاد بناؤه عند التصدير</translation>
    </message>
    <message>
        <source>Verwijderd</source>
        <translation>محذوف</translation>
    </message>
    <message>
        <source>Verwijderd · structuur intact</source>
        <translation>محذوف · البنية سليمة</translation>
    </message>
    <message>
        <source>Verwijderd · lege index</source>
        <translation>محذوف · فهرس فارغ</translation>
    </message>
    <message>
        <source>Verwijderd · index onvolledig</source>
        <translation>محذوف · فهرس غير مكتمل</translation>
    </message>
    <message>
        <source>Verwijderd · beschadigd of overschreven</source>
        <translation>محذوف · تالف أو مكتوب فوقه</translation>
    </message>
    <message>
        <source>Staat nog op de schijf</source>
        <translation>لا يزال على القرص</translation>
    </message>
    <message>
        <source>Op de schijf · index compleet</source>
        <translation>على القرص · الفهرس مكتمل</translation>
    </message>
    <message>
        <source>Op de schijf · lege index, opent niet</source>
        <translation>على القرص · فهرس فارغ، لا يفتح</translation>
    </message>
    <message>
        <source>Op de schijf · index onvolledig</source>
        <translation>على القرص · فهرس غير مكتمل</translation>
    </message>
    <message>
        <source>Op de schijf · beschadigd</source>
        <translation>على القرص · تالف</translation>
    </message>
</context>
<context>
    <name>app::ConnectionAdvice</name>
    <message>
        <source>Deze schijf geeft niet twee keer hetzelfde: van %@ stukjes die twee keer gelezen zijn, kwamen er %@ anders terug. Een kaart die het begeeft of een slechte kaartlezer, hub of kabel doet dit, en wat je nu terughaalt kan fouten bevatten die niet in je opnamen zitten. Probeer een andere kaartlezer, poort of kabel en zoek opnieuw. Blijft het zo, breng de kaart dan naar een datarecoverylab.</source>
        <translation>هذا القرص لا يعيد البيانات نفسها مرتين: من بين %@ كتلة قُرئت مرتين، عادت %@ مختلفة. يحدث هذا بسبب بطاقة على وشك التلف أو قارئ بطاقات أو موزّع أو كابل رديء، وقد يحتوي ما تستعيده الآن على أخطاء ليست موجودة في تسجيلاتك. جرّب قارئ بطاقات أو منفذًا أو كابلًا آخر وابحث من جديد. إذا بقي الأمر كذلك، فخذ البطاقة إلى مختبر لاستعادة البيانات.</translation>
    </message>
    <message>
        <source>Trage verbinding: deze schijf zit op %@, en daarover gaat hoogstens ongeveer %@ per seconde. De hele schijf lezen duurt minstens %@. Een zwakke of oude kabel, een hub of een trage poort doet dit: met een andere kabel of poort kan het vele malen sneller.</source>
        <translation>اتصال بطيء: هذا القرص متصل عبر %@، ولا ينقل هذا الاتصال أكثر من نحو %@ في الثانية. تستغرق قراءة القرص كله %@ على الأقل. يحدث هذا بسبب كابل ضعيف أو قديم أو موزّع أو منفذ بطيء: مع كابل أو منفذ آخر قد تصبح القراءة أسرع بمرات كثيرة.</translation>
    </message>
    <message>
        <source>De verbinding met deze schijf viel %@ keer weg. Dat doet een zwakke kabel of een losse stekker. Gebruik een andere kabel of poort voordat je verdergaat.</source>
        <translation>انقطع الاتصال بهذا القرص %@ مرة. يحدث هذا بسبب كابل ضعيف أو قابس غير مثبّت جيدًا. استخدم كابلًا أو منفذًا آخر قبل أن تتابع.</translation>
    </message>
    <message>
        <source>Er is al %@ bijna niets gelezen. Misschien werkt de schijf aan een beschadigde plek, of is de kabel of poort zwak. Duurt dit voort, stop dan, probeer een andere kabel of poort en ga verder.</source>
        <translation>لم يُقرأ شيء تقريبًا منذ %@. ربما يعالج القرص موضعًا تالفًا، أو أن الكابل أو المنفذ ضعيف. إذا استمر هذا، فأوقف القراءة وجرّب كابلًا أو منفذًا آخر ثم تابع.</translation>
    </message>
    <message>
        <source>Het lezen gaat heel langzaam: %@ per seconde of minder. Dat kan aan de schijf of kaart zelf liggen, of aan een zwakke kabel, kaartlezer of poort. Blijft het zo traag, stop dan, probeer een andere kabel of poort en ga verder.</source>
        <translation>القراءة بطيئة جدًا: %@ في الثانية أو أقل. قد يكون السبب القرص أو البطاقة نفسها، أو كابلًا أو قارئ بطاقات أو منفذًا ضعيفًا. إذا بقيت القراءة بهذا البطء، فأوقفها وجرّب كابلًا أو منفذًا آخر ثم تابع.</translation>
    </message>
    <message>
        <source>Trage verbinding: deze schijf zit op %@, en daarover gaat hoogstens ongeveer %@ per seconde. Een zwakke of oude kabel, een hub of een trage poort doet dit: met een andere kabel of poort kan het vele malen sneller.</source>
        <translation>اتصال بطيء: هذا القرص متصل عبر %@، ولا ينقل هذا الاتصال أكثر من نحو %@ في الثانية. يحدث هذا بسبب كابل ضعيف أو قديم أو موزّع أو منفذ بطيء: مع كابل أو منفذ آخر قد تصبح القراءة أسرع بمرات كثيرة.</translation>
    </message>
    <message>
        <source>Er is even bijna niets gelezen. Misschien werkt de schijf aan een beschadigde plek, of is de kabel of poort zwak. Duurt dit voort, stop dan, probeer een andere kabel of poort en ga verder.</source>
        <translation>لم يُقرأ شيء تقريبًا لبرهة. ربما يعالج القرص موضعًا تالفًا، أو أن الكابل أو المنفذ ضعيف. إذا استمر هذا، فأوقف القراءة وجرّب كابلًا أو منفذًا آخر ثم تابع.</translation>
    </message>
    <message>
        <source>Er is al een tijd bijna niets gelezen. Misschien werkt de schijf aan een beschadigde plek, of is de kabel of poort zwak. Duurt dit voort, stop dan, probeer een andere kabel of poort en ga verder.</source>
        <translation>لم يُقرأ شيء تقريبًا منذ مدة. ربما يعالج القرص موضعًا تالفًا، أو أن الكابل أو المنفذ ضعيف. إذا استمر هذا، فأوقف القراءة وجرّب كابلًا أو منفذًا آخر ثم تابع.</translation>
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
        <translation>حول Reelkeep</translation>
    </message>
    <message>
        <source>Zoek naar updates…</source>
        <translation>البحث عن تحديثات…</translation>
    </message>
    <message>
        <source>Instellingen…</source>
        <translation>الإعدادات…</translation>
    </message>
    <message>
        <source>Reelkeep afsluiten</source>
        <translation>إنهاء Reelkeep</translation>
    </message>
    <message>
        <source>Archief</source>
        <translation>ملف</translation>
    </message>
    <message>
        <source>Nieuw venster</source>
        <translation>نافذة جديدة</translation>
    </message>
    <message>
        <source>Nieuwe diagnose</source>
        <translation>تشخيص جديد</translation>
    </message>
    <message>
        <source>Vernieuw jobs</source>
        <translation>تحديث المهام</translation>
    </message>
    <message>
        <source>Geavanceerde weergave</source>
        <translation>العرض المتقدم</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>مساعدة</translation>
    </message>
    <message>
        <source>Reelkeep Help</source>
        <translation>تعليمات Reelkeep</translation>
    </message>
    <message>
        <source>Meer menu’s</source>
        <translation>مزيد من القوائم</translation>
    </message>
</context>
<context>
    <name>app::EngineClientError</name>
    <message>
        <source>De engine-manifest ontbreekt: %@</source>
        <translation>بيان المحرك مفقود: %@</translation>
    </message>
    <message>
        <source>De engine-manifest is ongeldig: %@</source>
        <translation>بيان المحرك غير صالح: %@</translation>
    </message>
    <message>
        <source>De engine-hash wijkt af (verwacht %@, gevonden %@).</source>
        <translation>تجزئة المحرك مختلفة (المتوقع %@، الموجود %@).</translation>
    </message>
    <message>
        <source>De SDK-helper-hash wijkt af (verwacht %@, gevonden %@).</source>
        <translation>تجزئة مساعد SDK مختلفة (المتوقع %@، الموجود %@).</translation>
    </message>
    <message>
        <source>De rapport-hash wijkt af (verwacht %@, gevonden %@).</source>
        <translation>تجزئة التقرير مختلفة (المتوقع %@، الموجود %@).</translation>
    </message>
    <message>
        <source>Engine-opdracht mislukt (status %@): %@</source>
        <translation>فشل أمر المحرك (الحالة %@): %@</translation>
    </message>
    <message>
        <source>Reelkeep kon een eigen tussenresultaat niet lezen. Probeer het opnieuw. Lukt het weer niet, exporteer dan de diagnostiek en stuur die naar support.</source>
        <translation>تعذّر على Reelkeep قراءة إحدى نتائجه الوسيطة. حاول مرة أخرى. إذا فشل ذلك مجددًا، فصدّر بيانات التشخيص وأرسلها إلى الدعم.</translation>
    </message>
    <message>
        <source>De gecontroleerde dovrin-engine is niet gevonden. Bouw eerst de release-engine.</source>
        <translation>لم يُعثر على محرك dovrin الذي تم التحقق منه. أنشئ محرك الإصدار أولًا.</translation>
    </message>
    <message>
        <source>De gecontroleerde Blackmagic RAW SDK-helper is niet gevonden.</source>
        <translation>لم يُعثر على مساعد Blackmagic RAW SDK الذي تم التحقق منه.</translation>
    </message>
    <message>
        <source>De engine gaf meer JSON-uitvoer dan de GUI veilig accepteert.</source>
        <translation>أنتج المحرك مخرجات JSON أكثر مما يمكن للواجهة قبوله بأمان.</translation>
    </message>
    <message>
        <source>Deze job draait al vanuit de applicatie.</source>
        <translation>هذه المهمة قيد التشغيل بالفعل من التطبيق.</translation>
    </message>
</context>
<context>
    <name>app::FullDiskAccessCard</name>
    <message>
        <source>Werkt het daarna nog niet?</source>
        <translation>ألا يزال لا يعمل؟</translation>
    </message>
    <message>
        <source>Herstart systeemhelper</source>
        <translation>أعد تشغيل المساعد النظامي</translation>
    </message>
    <message>
        <source>Dit heb ik gedaan</source>
        <translation>لقد فعلت ذلك</translation>
    </message>
    <message>
        <source>In de map die de eerste knop toont, zet een beheerder in de aanvulling op com.dovrin.privileged-helper.service PrivateDevices=no en DeviceAllow=block-* r, of haalt hij DevicePolicy=closed of strict weg, en voert hij daarna als root systemctl daemon-reload uit. De systeemhelper is DovrinPrivilegedHelper in Contents/Library/LaunchServices van Reelkeep; dovrin leest de schijf. Verplaats niets uit Reelkeep naar een andere map.</source>
        <translation>في المجلد الذي يعرضه الزر الأول، يضبط المسؤول PrivateDevices=no وDeviceAllow=block-* r في الملف الإضافي لـ com.dovrin.privileged-helper.service، أو يزيل DevicePolicy=closed أو strict، ثم يشغّل systemctl daemon-reload بصلاحيات root. مساعد النظام هو DovrinPrivilegedHelper في Contents/Library/LaunchServices داخل Reelkeep؛ ويقرأ dovrin القرص. لا تنقل أي شيء من Reelkeep إلى مجلد آخر.</translation>
    </message>
    <message>
        <source>Laatste stap: toegang tot schijven</source>
        <translation>الخطوة الأخيرة: الوصول إلى الأقراص</translation>
    </message>
    <message>
        <source>Linux laat de systeemhelper je schijf nog niet rechtstreeks lezen: systemd schermt zijn dienst af van schijven. Laat een beheerder dat opheffen en zoek daarna opnieuw.</source>
        <translation>لا يسمح Linux بعد لمساعد النظام بقراءة قرصك مباشرة: إذ يعزل systemd خدمته عن الأقراص. اطلب من مسؤول رفع ذلك ثم ابحث مرة أخرى.</translation>
    </message>
    <message>
        <source>Nog één stap: de systeemhelper leest je schijf als root, maar systemd kan zijn dienst van schijven afschermen. Reelkeep kijkt of de dienst schijven mag lezen. Dit scherm gaat vanzelf verder zodra het is gelukt.</source>
        <translation>خطوة أخرى: يقرأ مساعد النظام قرصك بصلاحيات root، لكن systemd قد يعزل خدمته عن الأقراص. يتحقق Reelkeep مما إذا كان مسموحًا للخدمة بقراءة الأقراص. تنتقل هذه الشاشة تلقائيًا بمجرد نجاح ذلك.</translation>
    </message>
    <message>
        <source>Reelkeep ziet de wijziging vanzelf; opnieuw openen is niet nodig. Daarna kun je zoeken.</source>
        <translation>يلاحظ Reelkeep التغيير تلقائيًا؛ ولا حاجة لإعادة فتحه. بعد ذلك يمكنك البحث.</translation>
    </message>
    <message>
        <source>Toegang tot schijven nodig</source>
        <translation>يلزم الوصول إلى الأقراص</translation>
    </message>
    <message>
        <source>Toon Reelkeep in bestandsbeheer</source>
        <translation>اعرض Reelkeep في مدير الملفات</translation>
    </message>
    <message>
        <source>Toon de instellingen van de systeemhelper</source>
        <translation>اعرض إعدادات مساعد النظام</translation>
    </message>
    <message>
        <source>Zoek daarna opnieuw; Reelkeep hoeft daarvoor niet opnieuw te starten.</source>
        <translation>ثم ابحث مرة أخرى؛ لا يحتاج Reelkeep إلى إعادة التشغيل لذلك.</translation>
    </message>
</context>
<context>
    <name>app::HelperClientFailure</name>
    <message>
        <source>De systeemhelper gaf een antwoord dat Reelkeep niet kan lezen. Start Reelkeep opnieuw.</source>
        <translation>أعطى مساعد النظام ردًّا لا يستطيع Reelkeep قراءته. أعد تشغيل Reelkeep.</translation>
    </message>
</context>
<context>
    <name>app::HelperReadinessBanner</name>
    <message>
        <source>Eerst: de systeemhelper installeren</source>
        <translation>أولًا: ثبّت المساعد النظامي</translation>
    </message>
    <message>
        <source>Installeer systeemhelper</source>
        <translation>ثبّت المساعد النظامي</translation>
    </message>
    <message>
        <source>Deze build staat geen helperregistratie toe.</source>
        <translation>لا يسمح هذا الإصدار بتسجيل المساعد.</translation>
    </message>
    <message>
        <source>Systeemhelper bijwerken</source>
        <translation>تحديث المساعد النظامي</translation>
    </message>
    <message>
        <source>Deze app en de actieve systeemhelper horen niet bij elkaar. Werk de helper bij voordat je verdergaat. Je scans en herstelbestanden blijven bewaard.</source>
        <translation>هذا التطبيق والمساعد النظامي العامل غير متوافقين. حدّث المساعد قبل المتابعة. تبقى عمليات الفحص والملفات المستعادة محفوظة.</translation>
    </message>
    <message>
        <source>De systeemhelper antwoordt niet zoals deze versie verwacht. Is Reelkeep net bijgewerkt of verplaatst, kies dan ‘Werk systeemhelper bij’. Heb je hem net toegestaan, dan gaat dit scherm vanzelf verder.</source>
        <translation>لا يجيب المساعد النظامي كما يتوقع هذا الإصدار. إذا كان Reelkeep قد حُدِّث أو نُقل للتو فاختر ‘حدّث المساعد النظامي’. إذا كنت قد سمحت به للتو فستنتقل هذه الشاشة تلقائيًا.</translation>
    </message>
    <message>
        <source>Werk systeemhelper bij</source>
        <translation>حدّث المساعد النظامي</translation>
    </message>
    <message>
        <source>Controleer opnieuw</source>
        <translation>تحقق مرة أخرى</translation>
    </message>
    <message>
        <source>Toestemming nodig</source>
        <translation>يلزم الإذن</translation>
    </message>
    <message>
        <source>Wachten op je toestemming…</source>
        <translation>بانتظار إذنك…</translation>
    </message>
    <message>
        <source>De systeemhelper is nog niet beschikbaar.</source>
        <translation>المساعد النظامي غير متاح بعد.</translation>
    </message>
    <message>
        <source>De systeemhelper staat op zijn plek, maar systemd heeft hem nog niet aangezet. Zet hem aan; pkexec vraagt daarbij om het wachtwoord van een beheerder. Dit scherm gaat vanzelf verder zodra dat is gebeurd.</source>
        <translation>مساعد النظام في مكانه، لكن systemd لم يشغّله بعد. شغّله؛ وسيطلب pkexec كلمة مرور المسؤول. تنتقل هذه الشاشة تلقائيًا بمجرد حدوث ذلك.</translation>
    </message>
    <message>
        <source>Installeer Reelkeep eerst op zijn vaste plek</source>
        <translation>ثبّت Reelkeep أولًا في مكانه الثابت</translation>
    </message>
    <message>
        <source>Installeer en open opnieuw</source>
        <translation>ثبّت وأعد الفتح</translation>
    </message>
    <message>
        <source>Reelkeep draait nu vanaf een plek die niet alleen een beheerder kan wijzigen, of vanaf een andere schijf. systemd start de systeemhelper als root, dus vanaf daar kan hij niet worden geïnstalleerd of bijgewerkt. Reelkeep kan zichzelf naar %@ kopiëren, met het wachtwoord van een beheerder (pkexec), en daar opnieuw openen.</source>
        <translation>يعمل Reelkeep الآن من مكان يستطيع غير المسؤول تغييره، أو من قرص آخر. يشغّل systemd مساعد النظام بصلاحيات root، لذا لا يمكن تثبيته أو تحديثه من هناك. يستطيع Reelkeep نسخ نفسه إلى %@ بكلمة مرور المسؤول (pkexec) وإعادة الفتح من هناك.</translation>
    </message>
    <message>
        <source>Reelkeep heeft een systeemhelper nodig om je schijf alleen-lezen te openen en rechtstreeks te lezen. Reelkeep registreert hem bij systemd, dat hem als root start wanneer Reelkeep hem nodig heeft; pkexec vraagt daarvoor om het wachtwoord van een beheerder. Doe dit voordat je de schijf aansluit: tot de helper werkt, koppelt Linux een aangesloten schijf gewoon aan en kan het erop schrijven.</source>
        <translation>يحتاج Reelkeep إلى مساعد نظامي ليفتح قرصك للقراءة فقط ويقرأه مباشرة. يسجّله Reelkeep لدى systemd الذي يشغّله بصلاحيات root كلما احتاج إليه Reelkeep؛ ولذلك يطلب pkexec كلمة مرور المسؤول. افعل ذلك قبل أن توصل القرص: فإلى أن يعمل المساعد يركّب Linux أي قرص موصول كالمعتاد وقد يكتب عليه.</translation>
    </message>
    <message>
        <source>Zet systeemhelper aan</source>
        <translation>شغّل مساعد النظام</translation>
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
        <translation>استعادة التسجيلات من البطاقات والأقراص</translation>
    </message>
    <message>
        <source>Kies een schijf of schijfkopie om te beginnen.</source>
        <translation>اختر قرصًا أو صورة قرص للبدء.</translation>
    </message>
    <message>
        <source>Versie %@</source>
        <translation>الإصدار %@</translation>
    </message>
</context>
<context>
    <name>app::PhysicalScanActivity</name>
    <message>
        <source>Duur onbekend</source>
        <translation>المدة غير معروفة</translation>
    </message>
    <message>
        <source>minder dan een minuut</source>
        <translation>أقل من دقيقة</translation>
    </message>
    <message>
        <source>%@ min</source>
        <translation>%@ د</translation>
    </message>
    <message>
        <source>%@ u %@ min</source>
        <translation>%@ س %@ د</translation>
    </message>
    <message>
        <source>Gevonden beelden controleren</source>
        <translation>جارٍ فحص الإطارات التي عُثر عليها</translation>
    </message>
    <message>
        <source>Gecontroleerde beelden aan de frames koppelen</source>
        <translation>جارٍ ربط الصور المفحوصة بالإطارات</translation>
    </message>
    <message>
        <source>Bewaarde gegevens controleren en ontbrekende beelden zoeken</source>
        <translation>جارٍ فحص البيانات المحفوظة والبحث عن الإطارات الناقصة</translation>
    </message>
    <message>
        <source>Controleren of de schijf twee keer hetzelfde geeft</source>
        <translation>جارٍ التحقق من أن القرص يعطي البيانات نفسها مرتين</translation>
    </message>
    <message>
        <source>Schijf lezen en bestanden zoeken</source>
        <translation>جارٍ قراءة القرص والبحث عن الملفات</translation>
    </message>
    <message>
        <source>Doorgang 1 van 2: beelden zoeken</source>
        <translation>المرور 1 من 2: البحث عن الإطارات</translation>
    </message>
    <message>
        <source>Doorgang 2 van 2: hele schijf controleren</source>
        <translation>المرور 2 من 2: فحص القرص بالكامل</translation>
    </message>
    <message>
        <source>Gevonden beelden groeperen</source>
        <translation>جارٍ تجميع الإطارات التي عُثر عليها</translation>
    </message>
    <message>
        <source>Voorbereiden…</source>
        <translation>جارٍ التحضير…</translation>
    </message>
    <message>
        <source>Annuleren…</source>
        <translation>جارٍ الإلغاء…</translation>
    </message>
</context>
<context>
    <name>app::PrivilegedHelperClientError</name>
    <message>
        <source>De systeemhelperinterface kon niet worden geopend.</source>
        <translation>تعذّر فتح واجهة المساعد النظامي.</translation>
    </message>
    <message>
        <source>De systeemhelper gaf geen veilig statuscontract terug.</source>
        <translation>لم يُرجع المساعد النظامي عقد حالة آمنًا.</translation>
    </message>
    <message>
        <source>De systeemhelper hoort bij een andere appversie. Werk de systeemhelper bij om veilig verder te gaan. Bestaande scans blijven behouden.</source>
        <translation>ينتمي المساعد النظامي إلى إصدار آخر من التطبيق. حدّث المساعد النظامي للمتابعة بأمان. تبقى عمليات الفحص الحالية محفوظة.</translation>
    </message>
    <message>
        <source>De systeemhelper kon de uitsluitend-lezen apparaatopening niet bewijzen.</source>
        <translation>لم يتمكن المساعد النظامي من إثبات فتح الجهاز للقراءة فقط.</translation>
    </message>
    <message>
        <source>De systeemhelper gaf geen veilig fysiek-scanjobcontract terug.</source>
        <translation>لم يُرجع المساعد النظامي عقدًا آمنًا لمهمة الفحص الفعلي.</translation>
    </message>
    <message>
        <source>De systeemhelper gaf geen veilig fysiek-extractiecontract terug.</source>
        <translation>لم يُرجع المساعد النظامي عقدًا آمنًا للاستخراج الفعلي.</translation>
    </message>
    <message>
        <source>De systeemhelper antwoordde niet binnen 30 seconden.</source>
        <translation>لم يستجب المساعد النظامي خلال 30 ثانية.</translation>
    </message>
    <message>
        <source>De systeemhelper is niet bereikbaar. Controleer of Reelkeep volledig is geïnstalleerd en probeer opnieuw.</source>
        <translation>تعذّر الوصول إلى مساعد النظام. تحقّق من أن Reelkeep مثبّت بالكامل وحاول مرة أخرى.</translation>
    </message>
    <message>
        <source>De systeemhelper weigert deze app verder te bedienen. Start Reelkeep opnieuw.</source>
        <translation>يرفض مساعد النظام مواصلة خدمة هذا التطبيق. أعد تشغيل Reelkeep.</translation>
    </message>
    <message>
        <source>De systeemhelper gaf een antwoord dat Reelkeep niet kan lezen. Start Reelkeep opnieuw.</source>
        <translation>أعطى مساعد النظام ردًّا لا يستطيع Reelkeep قراءته. أعد تشغيل Reelkeep.</translation>
    </message>
</context>
<context>
    <name>app::PrivilegedHelperRegistrationError</name>
    <message>
        <source>De systeemhelper wordt niet geregistreerd: Reelkeep staat op een plek die niet alleen door de beheerder te wijzigen is (%@). Installeer Reelkeep als beheerder en start het vanaf daar.</source>
        <translation>لم يُسجَّل مساعد النظام: يوجد Reelkeep في مكان يمكن لغير المسؤول تغييره (%@). ثبّت Reelkeep بصفتك مسؤولًا وشغّله من هناك.</translation>
    </message>
    <message>
        <source>Registratie van de systeemhelper mislukt: %@</source>
        <translation>فشل تسجيل مساعد النظام: %@</translation>
    </message>
</context>
<context>
    <name>app::ReelkeepDiagnostic</name>
    <message>
        <source>Technische details</source>
        <translation>التفاصيل التقنية</translation>
    </message>
    <message>
        <source>Kopieer details</source>
        <translation>نسخ التفاصيل</translation>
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
        <translation>التحليل المحفوظ لا يطابق هذه البيانات. تم الاحتفاظ بالنتائج السابقة.</translation>
    </message>
</context>
<context>
    <name>app::SourceDisconnected</name>
    <message>
        <source>Sluit de oorspronkelijke schijf opnieuw aan.</source>
        <translation>أعد توصيل القرص الأصلي.</translation>
    </message>
</context>
<context>
    <name>app::UninstallSection</name>
    <message>
        <source>Reelkeep verwijderen</source>
        <translation>إزالة Reelkeep</translation>
    </message>
    <message>
        <source>Verwijdert de systeemhelper, de alleen-lezen bescherming van je herstelschijven en wat de helper op deze computer bewaart. Bestanden die je hebt geëxporteerd en je werkmap blijven staan.</source>
        <translation>يزيل مساعد النظام وحماية القراءة فقط لأقراص الاستعادة وما حفظه المساعد على هذا الحاسوب. تبقى الملفات التي صدّرتها ومجلد عملك.</translation>
    </message>
    <message>
        <source>Verwijder ook mijn voorbereide fragmenten, selecties en instellingen</source>
        <translation>أزل أيضاً أجزائي المُعدّة واختياراتي وإعداداتي</translation>
    </message>
    <message>
        <source>Verwijder van deze computer…</source>
        <translation>إزالة من هذا الحاسوب…</translation>
    </message>
    <message>
        <source>Er loopt nog een scan, voorbereiding of export. Wacht tot die klaar is of stop die eerst.</source>
        <translation>لا يزال هناك فحص أو تحضير أو تصدير قيد التشغيل. انتظر حتى ينتهي أو أوقفه أولاً.</translation>
    </message>
    <message>
        <source>Reelkeep van deze computer verwijderen?</source>
        <translation>هل تريد إزالة Reelkeep من هذا الحاسوب؟</translation>
    </message>
    <message>
        <source>Herstelschijven worden daarna niet meer alleen-lezen aangekoppeld. Scans op deze computer zijn daarna weg; de schijven zelf blijven ongewijzigd.</source>
        <translation>بعد ذلك لن تُركّب أقراص الاستعادة للقراءة فقط. ستزول عمليات الفحص على هذا الحاسوب؛ أما الأقراص نفسها فتبقى دون تغيير.</translation>
    </message>
    <message>
        <source>Verwijder</source>
        <translation>إزالة</translation>
    </message>
    <message>
        <source>Annuleer</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>De systeemonderdelen zijn verwijderd.</source>
        <translation>تمت إزالة مكونات النظام.</translation>
    </message>
    <message>
        <source>Verplaats Reelkeep naar de prullenmand en sluit af</source>
        <translation>انقل Reelkeep إلى سلة المهملات وأغلقه</translation>
    </message>
</context>
<context>
    <name>app::OriginalFileExport</name>
    <message>
        <source>%@ gekopieerde opname heeft een lege beeldenlijst en gaat zo niet open. De inhoud is ongewijzigd gekopieerd. Biedt de lijst aan om haar te herbouwen, kies haar daar dan opnieuw.</source>
        <translation>تسجيل منسوخ واحد (%@) قائمة صوره فارغة ولن يُفتح هكذا. نُسخ محتواه دون تغيير. إن عرضت القائمة إعادة بنائه، فاختره هناك مجددًا.</translation>
    </message>
    <message>
        <source>%@ gekopieerde opnamen hebben een lege beeldenlijst en gaan zo niet open. De inhoud is ongewijzigd gekopieerd. Biedt de lijst aan om ze te herbouwen, kies ze daar dan opnieuw.</source>
        <translation>تسجيلات منسوخة (%@) قوائم صورها فارغة ولن تُفتح هكذا. نُسخ محتواها دون تغيير. إن عرضت القائمة إعادة بنائها، فاخترها هناك مجددًا.</translation>
    </message>
    <message>
        <source>%@ gekopieerde opname staat maar voor een deel in haar beeldenlijst. Ze gaat misschien open, maar wat na het laatste beeld in die lijst komt, wordt niet afgespeeld.</source>
        <translation>تسجيل منسوخ واحد (%@) مدرج جزئيًا فقط في قائمة صوره. قد يُفتح، لكن ما يأتي بعد آخر صورة في تلك القائمة لن يُعرض.</translation>
    </message>
    <message>
        <source>%@ gekopieerde opnamen staan maar voor een deel in hun beeldenlijst. Ze gaan misschien open, maar wat na het laatste beeld in die lijst komt, wordt niet afgespeeld.</source>
        <translation>تسجيلات منسوخة (%@) مدرجة جزئيًا فقط في قوائم صورها. قد تُفتح، لكن ما يأتي بعد آخر صورة في تلك القوائم لن يُعرض.</translation>
    </message>
    <message>
        <source>%@ herbouwd beeld</source>
        <translation>إطارات مُعاد بناؤها: %@</translation>
    </message>
    <message>
        <source>%@ herbouwde beelden</source>
        <translation>إطارات مُعاد بناؤها: %@</translation>
    </message>
    <message>
        <source>%@ beschadigde ProRes-opname is beeld voor beeld herbouwd en naast de kopie bewaard als "(rebuilt).mov": %@, waarvan %@ hersteld met delen van het beeld ernaast en %@ ontbrekend en getoond als het beeld ervoor.</source>
        <translation>أُعيد بناء تسجيل ProRes تالف (%@) إطارًا بإطار وحُفظ بجانب النسخة باسم "(rebuilt).mov": %@، منها %@ أُصلحت بأجزاء من الإطار المجاور و%@ مفقودة وتُعرض كالإطار السابق.</translation>
    </message>
    <message>
        <source>%@ beschadigde ProRes-opname is beeld voor beeld herbouwd en naast de kopie bewaard als "(rebuilt).mov": %@, waarvan %@ hersteld met delen van de beelden ernaast en %@ ontbrekend en getoond als het beeld ervoor.</source>
        <translation>أُعيد بناء تسجيل ProRes تالف (%@) إطارًا بإطار وحُفظ بجانب النسخة باسم "(rebuilt).mov": %@، منها %@ أُصلحت بأجزاء من الإطارات المجاورة و%@ مفقودة وتُعرض كالإطار السابق.</translation>
    </message>
    <message>
        <source>%@ beschadigde ProRes-opnamen zijn beeld voor beeld herbouwd en naast hun kopieën bewaard als "(rebuilt).mov": %@, waarvan %@ hersteld met delen van het beeld ernaast en %@ ontbrekend en getoond als het beeld ervoor.</source>
        <translation>أُعيد بناء تسجيلات ProRes تالفة (%@) إطارًا بإطار وحُفظت بجانب نسخها باسم "(rebuilt).mov": %@، منها %@ أُصلحت بأجزاء من الإطار المجاور و%@ مفقودة وتُعرض كالإطار السابق.</translation>
    </message>
    <message>
        <source>%@ beschadigde ProRes-opnamen zijn beeld voor beeld herbouwd en naast hun kopieën bewaard als "(rebuilt).mov": %@, waarvan %@ hersteld met delen van de beelden ernaast en %@ ontbrekend en getoond als het beeld ervoor.</source>
        <translation>أُعيد بناء تسجيلات ProRes تالفة (%@) إطارًا بإطار وحُفظت بجانب نسخها باسم "(rebuilt).mov": %@، منها %@ أُصلحت بأجزاء من الإطارات المجاورة و%@ مفقودة وتُعرض كالإطار السابق.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname heeft het geluid behouden zoals het is opgenomen.</source>
        <translation>احتفظ التسجيل المُعاد بناؤه (%@) بصوته كما سُجّل.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen hebben het geluid behouden zoals het is opgenomen.</source>
        <translation>احتفظت التسجيلات المُعاد بناؤها (%@) بصوتها كما سُجّل.</translation>
    </message>
    <message>
        <source>Het geluid is stil waar het in het verloren deel lag.</source>
        <translation>الصوت صامت حيث كان في الجزء المفقود.</translation>
    </message>
    <message>
        <source>In %@ ervan is het geluid stil waar het in het verloren deel lag.</source>
        <translation>في %@ منها يكون الصوت صامتًا حيث كان في الجزء المفقود.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname bevat alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opname was dat niet zo, of ze had geen geluid.</source>
        <translation>التسجيل المُعاد بناؤه (%@) يحتوي على الصورة فقط. يُحفظ الصوت إذا بقيت قائمة صور التسجيل نفسها، أو إذا كان الملف نفسه يذكر مكان الصوت كما يفعل ملف MXF؛ ولم يكن الأمر كذلك في هذا التسجيل، أو لم يكن فيه صوت.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen bevatten alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opnamen was dat niet zo, of ze hadden geen geluid.</source>
        <translation>التسجيلات المُعاد بناؤها (%@) تحتوي على الصورة فقط. يُحفظ الصوت إذا بقيت قائمة صور التسجيل نفسها، أو إذا كان الملف نفسه يذكر مكان الصوت كما يفعل ملف MXF؛ ولم يكن الأمر كذلك في هذه التسجيلات، أو لم يكن فيها صوت.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname zegt niet met welke beeldsnelheid ze is opgenomen en staat op 25 beelden per seconde. Stel de juiste snelheid in je montagesoftware in als ze te snel of te langzaam afspeelt.</source>
        <translation>التسجيل المُعاد بناؤه (%@) لا يذكر معدّل الإطارات الذي سُجّل به، وهو مضبوط على 25 إطارًا في الثانية. اضبط المعدّل الصحيح في برنامج المونتاج إن كان يُعرض بسرعة زائدة أو ببطء زائد.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen zeggen niet met welke beeldsnelheid ze zijn opgenomen en staan op 25 beelden per seconde. Stel de juiste snelheid in je montagesoftware in als ze te snel of te langzaam afspelen.</source>
        <translation>التسجيلات المُعاد بناؤها (%@) لا تذكر معدّل الإطارات الذي سُجّلت به، وهي مضبوطة على 25 إطارًا في الثانية. اضبط المعدّل الصحيح في برنامج المونتاج إن كانت تُعرض بسرعة زائدة أو ببطء زائد.</translation>
    </message>
    <message>
        <source>%@ beschadigde H.264-, H.265- of MPEG-2-opname is herbouwd en naast de kopie bewaard als "(rebuilt).mov": %@ beeld precies zoals opgenomen bewaard.</source>
        <translation>أُعيد بناء تسجيل H.264 أو H.265 أو MPEG-2 تالف (%@) وحُفظ بجانب النسخة باسم "(rebuilt).mov": صور محفوظة تمامًا كما سُجّلت: %@.</translation>
    </message>
    <message>
        <source>%@ beschadigde H.264-, H.265- of MPEG-2-opname is herbouwd en naast de kopie bewaard als "(rebuilt).mov": %@ beelden precies zoals opgenomen bewaard.</source>
        <translation>أُعيد بناء تسجيل H.264 أو H.265 أو MPEG-2 تالف (%@) وحُفظ بجانب النسخة باسم "(rebuilt).mov": صور محفوظة تمامًا كما سُجّلت: %@.</translation>
    </message>
    <message>
        <source>%@ beschadigde H.264-, H.265- of MPEG-2-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).mov": %@ beeld precies zoals opgenomen bewaard.</source>
        <translation>أُعيد بناء تسجيلات H.264 أو H.265 أو MPEG-2 تالفة (%@) وحُفظت بجانب نسخها باسم "(rebuilt).mov": صور محفوظة تمامًا كما سُجّلت: %@.</translation>
    </message>
    <message>
        <source>%@ beschadigde H.264-, H.265- of MPEG-2-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).mov": %@ beelden precies zoals opgenomen bewaard.</source>
        <translation>أُعيد بناء تسجيلات H.264 أو H.265 أو MPEG-2 تالفة (%@) وحُفظت بجانب نسخها باسم "(rebuilt).mov": صور محفوظة تمامًا كما سُجّلت: %@.</translation>
    </message>
    <message>
        <source>%@ beeld kon niet worden bewaard (beschadigd, ontbrekend of gebouwd op een beeld dat dat is): het beeld ervoor blijft zo lang staan.</source>
        <translation>صور تعذّر حفظها (تالفة أو مفقودة أو مبنية على صورة كذلك): %@؛ وتبقى الصورة السابقة معروضة طوال تلك المدة.</translation>
    </message>
    <message>
        <source>%@ beelden konden niet worden bewaard (beschadigd, ontbrekend of gebouwd op een beeld dat dat is): het beeld ervoor blijft zo lang staan.</source>
        <translation>صور تعذّر حفظها (تالفة أو مفقودة أو مبنية على صورة كذلك): %@؛ وتبقى الصورة السابقة معروضة طوال تلك المدة.</translation>
    </message>
    <message>
        <source>Ze heeft het geluid behouden zoals het is opgenomen.</source>
        <translation>احتفظ بصوته كما سُجّل.</translation>
    </message>
    <message>
        <source>%@ ervan heeft het geluid behouden zoals het is opgenomen.</source>
        <translation>%@ منها احتفظ بصوته كما سُجّل.</translation>
    </message>
    <message>
        <source>%@ ervan hebben het geluid behouden zoals het is opgenomen.</source>
        <translation>%@ منها احتفظت بصوتها كما سُجّل.</translation>
    </message>
    <message>
        <source>In %@ is het geluid stil waar het in het verloren deel lag.</source>
        <translation>في %@ يكون الصوت صامتًا حيث كان في الجزء المفقود.</translation>
    </message>
    <message>
        <source>%@ ervan bevat alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opname was dat niet zo, of ze had geen geluid.</source>
        <translation>%@ منها يحتوي على الصورة فقط. يُحفظ الصوت إذا بقيت قائمة صور التسجيل نفسها، أو إذا كان الملف نفسه يذكر مكان الصوت كما يفعل ملف MXF؛ ولم يكن الأمر كذلك في هذا التسجيل، أو لم يكن فيه صوت.</translation>
    </message>
    <message>
        <source>%@ ervan bevatten alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opnamen was dat niet zo, of ze hadden geen geluid.</source>
        <translation>%@ منها تحتوي على الصورة فقط. يُحفظ الصوت إذا بقيت قائمة صور التسجيل نفسها، أو إذا كان الملف نفسه يذكر مكان الصوت كما يفعل ملف MXF؛ ولم يكن الأمر كذلك في هذه التسجيلات، أو لم يكن فيها صوت.</translation>
    </message>
    <message>
        <source>%@ opname is niet herbouwd: wat nodig is om de beelden te lezen, staat er niet meer in. Een camera bewaart dat in de lijst met beelden van de opname, of in het eerste beeld. Exporteer de opname samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw.</source>
        <translation>تسجيل لم يُعَد بناؤه (%@): ما يلزم لقراءة صوره لم يعد موجودًا فيه. تحفظ الكاميرا ذلك في قائمة صور التسجيل أو في الصورة الأولى. صدّر التسجيل مع تسجيل كامل من الكاميرا نفسها بالإعدادات نفسها، أو اختر مجلدًا فيه تسجيل كهذا عبر ‘اختر تسجيلًا كاملًا من الكاميرا نفسها…’ في القائمة بجانب القرص، ثم صدّر من جديد.</translation>
    </message>
    <message>
        <source>%@ opnamen zijn niet herbouwd: wat nodig is om hun beelden te lezen, staat er niet meer in. Een camera bewaart dat in de lijst met beelden van de opname, of in het eerste beeld. Exporteer ze samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw.</source>
        <translation>تسجيلات لم يُعَد بناؤها (%@): ما يلزم لقراءة صورها لم يعد موجودًا فيها. تحفظ الكاميرا ذلك في قائمة صور التسجيل أو في الصورة الأولى. صدّرها مع تسجيل كامل من الكاميرا نفسها بالإعدادات نفسها، أو اختر مجلدًا فيه تسجيل كهذا عبر ‘اختر تسجيلًا كاملًا من الكاميرا نفسها…’ في القائمة بجانب القرص، ثم صدّر من جديد.</translation>
    </message>
    <message>
        <source>%@ beschadigde RED-opname is herbouwd en naast de kopie bewaard als "(rebuilt).R3D": %@ beeld precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet.</source>
        <translation>أُعيد بناء تسجيل RED تالف (%@) وحُفظ بجانب النسخة باسم "(rebuilt).R3D": إطارات محفوظة تمامًا كما سُجّلت: %@، في ملف مُغلق كما تغلقه الكاميرا.</translation>
    </message>
    <message>
        <source>%@ beschadigde RED-opname is herbouwd en naast de kopie bewaard als "(rebuilt).R3D": %@ beelden precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet.</source>
        <translation>أُعيد بناء تسجيل RED تالف (%@) وحُفظ بجانب النسخة باسم "(rebuilt).R3D": إطارات محفوظة تمامًا كما سُجّلت: %@، في ملف مُغلق كما تغلقه الكاميرا.</translation>
    </message>
    <message>
        <source>%@ beschadigde RED-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).R3D": %@ beeld precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet.</source>
        <translation>أُعيد بناء تسجيلات RED تالفة (%@) وحُفظت بجانب نسخها باسم "(rebuilt).R3D": إطارات محفوظة تمامًا كما سُجّلت: %@، في ملفات مُغلقة كما تغلقها الكاميرا.</translation>
    </message>
    <message>
        <source>%@ beschadigde RED-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).R3D": %@ beelden precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet.</source>
        <translation>أُعيد بناء تسجيلات RED تالفة (%@) وحُفظت بجانب نسخها باسم "(rebuilt).R3D": إطارات محفوظة تمامًا كما سُجّلت: %@، في ملفات مُغلقة كما تغلقها الكاميرا.</translation>
    </message>
    <message>
        <source>%@ beeld kon niet worden bewaard (beschadigd of ontbrekend) en is weggelaten: de opname is daar zoveel korter.</source>
        <translation>إطارات تعذّر حفظها (تالفة أو مفقودة) فحُذفت: %@؛ والتسجيل هناك أقصر بقدرها.</translation>
    </message>
    <message>
        <source>%@ beelden konden niet worden bewaard (beschadigd of ontbrekend) en zijn weggelaten: de opname is daar zoveel korter.</source>
        <translation>إطارات تعذّر حفظها (تالفة أو مفقودة) فحُذفت: %@؛ والتسجيل هناك أقصر بقدرها.</translation>
    </message>
    <message>
        <source>Open een herbouwd bestand los in je montagesoftware.</source>
        <translation>افتح الملف المُعاد بناؤه منفردًا في برنامج المونتاج.</translation>
    </message>
    <message>
        <source>%@ beschadigde Canon RAW-opname is herbouwd en naast de kopie bewaard als "(rebuilt).CRM": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>أُعيد بناء تسجيل Canon RAW تالف (%@) وحُفظ بجانب النسخة باسم "(rebuilt).CRM": إطارات محفوظة تمامًا كما سُجّلت: %@، مع الصوت ورمز الوقت وبيانات الكاميرا، وقائمة صور تذكر ما يحتويه الملف.</translation>
    </message>
    <message>
        <source>%@ beschadigde Canon RAW-opname is herbouwd en naast de kopie bewaard als "(rebuilt).CRM": %@ beelden precies zoals opgenomen bewaard, met hun geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>أُعيد بناء تسجيل Canon RAW تالف (%@) وحُفظ بجانب النسخة باسم "(rebuilt).CRM": إطارات محفوظة تمامًا كما سُجّلت: %@، مع الصوت ورمز الوقت وبيانات الكاميرا، وقائمة صور تذكر ما يحتويه الملف.</translation>
    </message>
    <message>
        <source>%@ beschadigde Canon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).CRM": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>أُعيد بناء تسجيلات Canon RAW تالفة (%@) وحُفظت بجانب نسخها باسم "(rebuilt).CRM": إطارات محفوظة تمامًا كما سُجّلت: %@، مع الصوت ورمز الوقت وبيانات الكاميرا، وقائمة صور تذكر ما يحتويه الملف.</translation>
    </message>
    <message>
        <source>%@ beschadigde Canon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).CRM": %@ beelden precies zoals opgenomen bewaard, met hun geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>أُعيد بناء تسجيلات Canon RAW تالفة (%@) وحُفظت بجانب نسخها باسم "(rebuilt).CRM": إطارات محفوظة تمامًا كما سُجّلت: %@، مع الصوت ورمز الوقت وبيانات الكاميرا، وقائمة صور تذكر ما يحتويه الملف.</translation>
    </message>
    <message>
        <source>%@ beeld kon niet worden bewaard: een beeld naast beelden die wel bewaard konden worden, wordt getoond als het beeld ervoor, en een deel van de opname dat helemaal weg is, is weggelaten.</source>
        <translation>إطارات تعذّر حفظها: %@. الإطار المجاور لإطارات أمكن حفظها يُعرض كالإطار السابق، وحُذف جزء التسجيل المفقود كليًا.</translation>
    </message>
    <message>
        <source>%@ beelden konden niet worden bewaard: een beeld naast beelden die wel bewaard konden worden, wordt getoond als het beeld ervoor, en een deel van de opname dat helemaal weg is, is weggelaten.</source>
        <translation>إطارات تعذّر حفظها: %@. الإطار المجاور لإطارات أمكن حفظها يُعرض كالإطار السابق، وحُذف جزء التسجيل المفقود كليًا.</translation>
    </message>
    <message>
        <source>%@ beschadigde Nikon RAW-opname is herbouwd en naast de kopie bewaard als "(rebuilt).NEV": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>أُعيد بناء تسجيل Nikon RAW تالف (%@) وحُفظ بجانب النسخة باسم "(rebuilt).NEV": إطارات محفوظة تمامًا كما سُجّلت: %@، مع الصوت، وقائمة صور تذكر ما يحتويه الملف.</translation>
    </message>
    <message>
        <source>%@ beschadigde Nikon RAW-opname is herbouwd en naast de kopie bewaard als "(rebuilt).NEV": %@ beelden precies zoals opgenomen bewaard, met hun geluid, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>أُعيد بناء تسجيل Nikon RAW تالف (%@) وحُفظ بجانب النسخة باسم "(rebuilt).NEV": إطارات محفوظة تمامًا كما سُجّلت: %@، مع الصوت، وقائمة صور تذكر ما يحتويه الملف.</translation>
    </message>
    <message>
        <source>%@ beschadigde Nikon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).NEV": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>أُعيد بناء تسجيلات Nikon RAW تالفة (%@) وحُفظت بجانب نسخها باسم "(rebuilt).NEV": إطارات محفوظة تمامًا كما سُجّلت: %@، مع الصوت، وقائمة صور تذكر ما يحتويه الملف.</translation>
    </message>
    <message>
        <source>%@ beschadigde Nikon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).NEV": %@ beelden precies zoals opgenomen bewaard, met hun geluid, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>أُعيد بناء تسجيلات Nikon RAW تالفة (%@) وحُفظت بجانب نسخها باسم "(rebuilt).NEV": إطارات محفوظة تمامًا كما سُجّلت: %@، مع الصوت، وقائمة صور تذكر ما يحتويه الملف.</translation>
    </message>
    <message>
        <source>%@ beeld kon niet worden bewaard: waar het geluid ernaast nog over is, wordt het getoond als het beeld ernaast, en waar ook het geluid weg is, is het weggelaten.</source>
        <translation>إطارات تعذّر حفظها: %@. حيث لا يزال الصوت المجاور موجودًا تُعرض كالإطار المجاور، وحيث فُقد الصوت أيضًا حُذفت.</translation>
    </message>
    <message>
        <source>%@ beelden konden niet worden bewaard: waar het geluid ernaast nog over is, wordt het getoond als het beeld ernaast, en waar ook het geluid weg is, is het weggelaten.</source>
        <translation>إطارات تعذّر حفظها: %@. حيث لا يزال الصوت المجاور موجودًا تُعرض كالإطار المجاور، وحيث فُقد الصوت أيضًا حُذفت.</translation>
    </message>
    <message>
        <source>%@ RAW-opname is niet herbouwd: het eerste deel, dat zegt hoe de camera was ingesteld, is weg. Exporteer de opname samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw.</source>
        <translation>تسجيل RAW لم يُعَد بناؤه (%@): جزؤه الأول الذي يذكر إعدادات الكاميرا مفقود. صدّر التسجيل مع تسجيل كامل من الكاميرا نفسها بالإعدادات نفسها، أو اختر مجلدًا فيه تسجيل كهذا عبر ‘اختر تسجيلًا كاملًا من الكاميرا نفسها…’ في القائمة بجانب القرص، ثم صدّر من جديد.</translation>
    </message>
    <message>
        <source>%@ RAW-opnamen zijn niet herbouwd: hun eerste deel, dat zegt hoe de camera was ingesteld, is weg. Exporteer ze samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw.</source>
        <translation>تسجيلات RAW لم يُعَد بناؤها (%@): جزؤها الأول الذي يذكر إعدادات الكاميرا مفقود. صدّرها مع تسجيل كامل من الكاميرا نفسها بالإعدادات نفسها، أو اختر مجلدًا فيه تسجيل كهذا عبر ‘اختر تسجيلًا كاملًا من الكاميرا نفسها…’ في القائمة بجانب القرص، ثم صدّر من جديد.</translation>
    </message>
    <message>
        <source>%@ RAW-opname bevat een soort gegevens die Reelkeep nog niet opnieuw kan schrijven (zoals geluid dat in de camera is opgenomen, in de nieuwere indeling van RED) en is niet herbouwd. De kopie is exact.</source>
        <translation>تسجيل RAW (%@) يحتوي على نوع من البيانات لا يستطيع Reelkeep إعادة كتابته بعد (مثل الصوت المسجّل في الكاميرا بصيغة RED الأحدث) ولم يُعَد بناؤه. النسخة مطابقة تمامًا.</translation>
    </message>
    <message>
        <source>%@ RAW-opnamen bevatten een soort gegevens die Reelkeep nog niet opnieuw kan schrijven (zoals geluid dat in de camera is opgenomen, in de nieuwere indeling van RED) en zijn niet herbouwd. De kopieën zijn exact.</source>
        <translation>تسجيلات RAW (%@) تحتوي على نوع من البيانات لا يستطيع Reelkeep إعادة كتابته بعد (مثل الصوت المسجّل في الكاميرا بصيغة RED الأحدث) ولم يُعَد بناؤها. النسخ مطابقة تمامًا.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname is op deze computer afgespeeld van het eerste tot het laatste beeld: elk beeld is te zien.</source>
        <translation>عُرض التسجيل المُعاد بناؤه (%@) على هذا الكمبيوتر من الصورة الأولى إلى الأخيرة: كل صورة ظاهرة.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen zijn op deze computer afgespeeld van het eerste tot het laatste beeld: elk beeld is te zien.</source>
        <translation>عُرضت التسجيلات المُعاد بناؤها (%@) على هذا الكمبيوتر من الصورة الأولى إلى الأخيرة: كل صورة ظاهرة.</translation>
    </message>
    <message>
        <source>%@ herbouwde camera-RAW-opname is niet ter controle afgespeeld: Reelkeep kan geen opnamen van RED, Canon RAW of Nikon RAW afspelen. Open het herbouwde bestand in de software van de cameramaker of in DaVinci Resolve om te zien dat het afspeelt.</source>
        <translation>تسجيل RAW للكاميرا مُعاد بناؤه (%@) لم يُعرض للتحقق: لا يستطيع Reelkeep عرض تسجيلات RED أو Canon RAW أو Nikon RAW. افتح الملف المُعاد بناؤه في برنامج صانع الكاميرا أو في DaVinci Resolve لترى أنه يُعرض.</translation>
    </message>
    <message>
        <source>%@ herbouwde camera-RAW-opnamen zijn niet ter controle afgespeeld: Reelkeep kan geen opnamen van RED, Canon RAW of Nikon RAW afspelen. Open elk herbouwd bestand in de software van de cameramaker of in DaVinci Resolve om te zien dat het afspeelt.</source>
        <translation>تسجيلات RAW للكاميرا مُعاد بناؤها (%@) لم تُعرض للتحقق: لا يستطيع Reelkeep عرض تسجيلات RED أو Canon RAW أو Nikon RAW. افتح كل ملف مُعاد بناؤه في برنامج صانع الكاميرا أو في DaVinci Resolve لترى أنه يُعرض.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname kon op deze computer niet worden gecontroleerd: de speler van het systeem speelde de opname niet tot het eind af, en niets hier laat zien of dat aan deze computer ligt, die niet elke soort opname afspeelt, of aan het bestand. Bekijk de opname in je montagesoftware.</source>
        <translation>تعذّر التحقق من التسجيل المُعاد بناؤه (%@) على هذا الكمبيوتر: لم يعرضه مشغّل النظام حتى النهاية، ولا شيء هنا يبيّن هل السبب هذا الكمبيوتر، الذي لا يعرض كل أنواع التسجيلات، أم الملف. شاهد التسجيل في برنامج المونتاج.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen konden op deze computer niet worden gecontroleerd: de speler van het systeem speelde ze niet tot het eind af, en niets hier laat zien of dat aan deze computer ligt, die niet elke soort opname afspeelt, of aan de bestanden. Bekijk ze in je montagesoftware.</source>
        <translation>تعذّر التحقق من التسجيلات المُعاد بناؤها (%@) على هذا الكمبيوتر: لم يعرضها مشغّل النظام حتى النهاية، ولا شيء هنا يبيّن هل السبب هذا الكمبيوتر، الذي لا يعرض كل أنواع التسجيلات، أم الملفات. شاهدها في برنامج المونتاج.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname speelt op deze computer niet tot het eind: %@. Wat ervoor komt, speelt wel. De exacte kopie staat ernaast.</source>
        <translation>التسجيل المُعاد بناؤه (%@) لا يُعرض حتى النهاية على هذا الكمبيوتر: %@. ما يسبق ذلك يُعرض. النسخة المطابقة بجانبه.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen spelen op deze computer niet tot het eind: %@. Wat ervoor komt, speelt wel. Van elke opname staat de exacte kopie ernaast.</source>
        <translation>التسجيلات المُعاد بناؤها (%@) لا تُعرض حتى النهاية على هذا الكمبيوتر: %@. ما يسبق ذلك يُعرض. النسخة المطابقة لكل تسجيل بجانبه.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen spelen op deze computer niet tot het eind: %@; en nog %@ andere. Wat ervoor komt, speelt wel. Van elke opname staat de exacte kopie ernaast.</source>
        <translation>التسجيلات المُعاد بناؤها (%@) لا تُعرض حتى النهاية على هذا الكمبيوتر: %@؛ و%@ غيرها. ما يسبق ذلك يُعرض. النسخة المطابقة لكل تسجيل بجانبه.</translation>
    </message>
    <message>
        <source>%@ opname stond bij het exporteren als herbouwd in de lijst, maar bij het lezen van de kopie is geen heel beeld gevonden, dus is er niets uit herbouwd. De kopie is exact.</source>
        <translation>تسجيل (%@) كان مدرجًا في القائمة كمُعاد بناؤه عند التصدير، لكن لم تُعثر على صورة كاملة عند قراءة النسخة، فلم يُعَد بناء شيء منه. النسخة مطابقة تمامًا.</translation>
    </message>
    <message>
        <source>%@ opnamen stonden bij het exporteren als herbouwd in de lijst, maar bij het lezen van de kopieën is geen heel beeld gevonden, dus is er niets uit herbouwd. De kopieën zijn exact.</source>
        <translation>تسجيلات (%@) كانت مدرجة في القائمة كمُعاد بناؤها عند التصدير، لكن لم تُعثر على صورة كاملة عند قراءة النسخ، فلم يُعَد بناء شيء منها. النسخ مطابقة تمامًا.</translation>
    </message>
    <message>
        <source>%@: de kopie is gemaakt, maar het herbouwen is mislukt: %@</source>
        <translation>%@: تم إنشاء النسخة، لكن فشلت إعادة البناء: %@</translation>
    </message>
    <message>
        <source>%@ stopt na ongeveer %@ van de %@ beelden</source>
        <translation>%@ يتوقف بعد نحو %@ من أصل %@ صورة</translation>
    </message>
</context>
<context>
    <name>app::OriginalFileExport::ExportError</name>
    <message>
        <source>Het exporteren is gestopt.</source>
        <translation>توقّف التصدير.</translation>
    </message>
</context>
<context>
    <name>app::SimplePreviewStatus</name>
    <message>
        <source>In wachtrij</source>
        <translation>في قائمة الانتظار</translation>
    </message>
    <message>
        <source>Catalogus voorbereiden</source>
        <translation>جارٍ تجهيز الفهرس</translation>
    </message>
    <message>
        <source>Schijf controleren</source>
        <translation>جارٍ فحص القرص</translation>
    </message>
    <message>
        <source>Voorbeeldframes lezen</source>
        <translation>جارٍ قراءة إطارات المعاينة</translation>
    </message>
    <message>
        <source>Decoderen</source>
        <translation>جارٍ فك الترميز</translation>
    </message>
    <message>
        <source>Voorbeeld beschikbaar</source>
        <translation>المعاينة متاحة</translation>
    </message>
    <message>
        <source>Gedeeltelijk beschikbaar</source>
        <translation>متاحة جزئيًا</translation>
    </message>
    <message>
        <source>Voorbeeld mislukt</source>
        <translation>فشلت المعاينة</translation>
    </message>
    <message>
        <source>Voorbeeld geannuleerd</source>
        <translation>أُلغيت المعاينة</translation>
    </message>
    <message>
        <source>Voorbeeld stoppen…</source>
        <translation>جارٍ إيقاف المعاينة…</translation>
    </message>
    <message>
        <source>Schijfcontrole mislukt</source>
        <translation>فشل فحص القرص</translation>
    </message>
</context>
<context>
    <name>app::SoftwareUpdate</name>
    <message>
        <source>Reelkeep is bezig. Updates wachten tot de scan, voorbereiding of export klaar is.</source>
        <translation>Reelkeep مشغول. تنتظر التحديثات حتى ينتهي الفحص أو التحضير أو التصدير.</translation>
    </message>
</context>
<context>
    <name>app::NetworkUpdaterController</name>
    <message>
        <source>Zoeken naar updates mislukte: de handtekening van het updatebericht klopt niet.</source>
        <translation>فشل البحث عن التحديثات: توقيع إشعار التحديث غير صالح.</translation>
    </message>
    <message>
        <source>Zoeken naar updates mislukte: het updatebericht is onleesbaar.</source>
        <translation>فشل البحث عن التحديثات: تعذّرت قراءة إشعار التحديث.</translation>
    </message>
</context>
<context>
    <name>app::UpdateDialogs</name>
    <message>
        <source>Software-update</source>
        <translation>تحديث البرنامج</translation>
    </message>
    <message>
        <source>Reelkeep %@ is beschikbaar. Wil je het installatiebestand downloaden?</source>
        <translation>يتوفر Reelkeep %@. هل تريد تنزيل ملف التثبيت؟</translation>
    </message>
    <message>
        <source>Downloaden</source>
        <translation>تنزيل</translation>
    </message>
    <message>
        <source>Niet nu</source>
        <translation>ليس الآن</translation>
    </message>
    <message>
        <source>Je gebruikt de nieuwste versie van Reelkeep (%@).</source>
        <translation>أنت تستخدم أحدث إصدار من Reelkeep (%@).</translation>
    </message>
    <message>
        <source>De download begint zodra de scan, voorbereiding of export klaar is.</source>
        <translation>يبدأ التنزيل فور انتهاء الفحص أو التحضير أو التصدير.</translation>
    </message>
    <message>
        <source>%@ staat in %@. Installeer het met het pakketinstallatieprogramma van je systeem.</source>
        <translation>%@ موجود في %@. ثبّته باستخدام مثبّت الحزم في نظامك.</translation>
    </message>
    <message>
        <source>Toon in map</source>
        <translation>إظهار في المجلد</translation>
    </message>
</context>
<context>
    <name>app::DiskControl</name>
    <message>
        <source>Het systeem heeft uitwerpen niet bevestigd. Laat de schijf aangesloten en probeer opnieuw.</source>
        <translation>لم يؤكد النظام الإخراج. اترك القرص متصلاً وحاول مرة أخرى.</translation>
    </message>
</context>
<context>
    <name>app::Following</name>
    <message>
        <source>Opname %@: %@</source>
        <translation>التسجيل %@: %@</translation>
    </message>
</context>
<context>
    <name>app::GroupExtractionFailure</name>
    <message>
        <source>Geannuleerd</source>
        <translation>ملغى</translation>
    </message>
    <message>
        <source>Stoppen is niet bevestigd. De achtergrondopdracht kan nog actief zijn.</source>
        <translation>لم يتم تأكيد الإيقاف. قد تظل المهمة في الخلفية نشطة.</translation>
    </message>
</context>
<context>
    <name>app::SourceBlocksChanged</name>
    <message>
        <source>Een benodigd blok voor deze video is veranderd sinds de scan. Deze video is niet uitgelezen. Je kunt andere video's proberen; de scan blijft bewaard.</source>
        <translation>تغيّرت كتلة يحتاجها هذا الفيديو منذ الفحص. لم تتم قراءة هذا الفيديو. يمكنك تجربة مقاطع فيديو أخرى؛ يبقى الفحص محفوظًا.</translation>
    </message>
</context>
<context>
    <name>app::PreviewVideoPlayer</name>
    <message>
        <source>Afspelen</source>
        <translation>تشغيل</translation>
    </message>
    <message>
        <source>Pauzeren</source>
        <translation>إيقاف مؤقت</translation>
    </message>
</context>
<context>
    <name>app::FragmentMovieSheet</name>
    <message>
        <source>Sluiten</source>
        <translation>إغلاق</translation>
    </message>
    <message>
        <source>Preview met watermerk · %@ · de preview speelt zonder geluid</source>
        <translation>معاينة بعلامة مائية · %@ · تُعرض المعاينة بلا صوت</translation>
    </message>
    <message>
        <source>Deze preview kan hier niet worden afgespeeld.</source>
        <translation>لا يمكن تشغيل هذه المعاينة هنا.</translation>
    </message>
    <message>
        <source>De timing van de preview bevestigt de oorspronkelijke opnamesnelheid en volgorde niet.</source>
        <translation>توقيت المعاينة لا يؤكد سرعة التسجيل الأصلية ولا ترتيبه.</translation>
    </message>
    <message>
        <source>%@. Een ProRes-export past dezelfde reparatie toe; BRAW bewaart de teruggehaalde RAW-beeldgegevens.</source>
        <translation>%@. يطبّق تصدير ProRes الإصلاح نفسه؛ ويحتفظ BRAW ببيانات صورة RAW المستعادة.</translation>
    </message>
</context>
<context>
    <name>app::SceneAnalysisIO</name>
    <message>
        <source>Mogelijk deel · speelt af op 50 fps · geen geluid</source>
        <translation>جزء محتمل · يُعرض بمعدل 50 إطارًا في الثانية · بلا صوت</translation>
    </message>
</context>
<context>
    <name>app::preparation_rules</name>
    <message>
        <source>Opname %@: %@ beelden konden niet worden gelezen.</source>
        <translation>التسجيل %@: تعذّرت قراءة %@ من الإطارات.</translation>
    </message>
    <message>
        <source>Opname %@: %@ beeld kon niet worden gelezen.</source>
        <translation>التسجيل %@: تعذّرت قراءة %@ إطار.</translation>
    </message>
</context>
<context>
    <name>app::preparation_texts</name>
    <message>
        <source>Een overzicht van je beelden maken: opname %@, %@ van %@…</source>
        <translation>جارٍ إنشاء نظرة عامة على لقطاتك: التسجيل %@، %@ من %@…</translation>
    </message>
    <message>
        <source>Beelden %@–%@ van %@ uit opname %@ lezen…</source>
        <translation>جارٍ قراءة الإطارات %@–%@ من %@ من التسجيل %@…</translation>
    </message>
    <message>
        <source>Opname %@ wordt voorbereid: beeld %@ van %@…</source>
        <translation>جارٍ تجهيز التسجيل %@: الإطار %@ من %@…</translation>
    </message>
    <message>
        <source>Opname %@ wordt voorbereid…</source>
        <translation>جارٍ تجهيز التسجيل %@…</translation>
    </message>
    <message>
        <source>De beelden van opname %@ worden gecontroleerd op schade en scènewissels…</source>
        <translation>جارٍ فحص إطارات التسجيل %@ بحثًا عن تلف وتغييرات في المشاهد…</translation>
    </message>
    <message>
        <source>Preview %@ van %@ voor opname %@ maken…</source>
        <translation>جارٍ إنشاء المعاينة %@ من %@ للتسجيل %@…</translation>
    </message>
    <message>
        <source>Deze opname heeft ongeveer %@ GB vrije ruimte nodig om voor te bereiden. Maak ruimte vrij op de werkschijven en ga verder; je scan en bewaarde beelden blijven bewaard.</source>
        <translation>يحتاج هذا التسجيل إلى نحو %@ غيغابايت من المساحة الحرة للتحضير. أفرغ مساحة على أقراص العمل وتابع؛ يبقى الفحص والصور المحفوظة محفوظة.</translation>
    </message>
</context>
<context>
    <name>app::FrameSampleStrip</name>
    <message>
        <source>%@ beelden uit deze opname, verspreid over haar lengte. Het exporteren bouwt de hele opname op.</source>
        <translation>%@ صور من هذا التسجيل، موزّعة على طوله. يعيد التصدير بناء التسجيل كله.</translation>
    </message>
    <message>
        <source>%@ beelden uit dit bestand, verspreid over zijn lengte. Terugbrengen kopieert het hele bestand.</source>
        <translation>%@ صور من هذا الملف، موزّعة على طوله. تنسخ الاستعادة الملف كله.</translation>
    </message>
</context>
<context>
    <name>app::FrameSamples::LoadFailure</name>
    <message>
        <source>Geannuleerd</source>
        <translation>ملغى</translation>
    </message>
</context>
<context>
    <name>app::FrameSamples::NothingToShow</name>
    <message>
        <source>Van deze opname kan Reelkeep vooraf geen beelden tonen.</source>
        <translation>لا يستطيع Reelkeep عرض صور من هذا التسجيل مسبقًا.</translation>
    </message>
</context>
<context>
    <name>app::reference_guidance</name>
    <message>
        <source>Op je schijf zoeken naar hele clips in de ontbrekende formaten…</source>
        <translation>جارٍ البحث في قرصك عن مقاطع كاملة بالتنسيقات الناقصة…</translation>
    </message>
    <message>
        <source>Op je schijf zoeken naar hele clips om het geluid van deze opnamen van te leren…</source>
        <translation>جارٍ البحث في قرصك عن مقاطع كاملة لتعلّم صوت هذه التسجيلات…</translation>
    </message>
    <message>
        <source>Een lange clip (%@) van je schijf kopiëren om er het formaat van te leren. Dit kan een paar minuten duren…</source>
        <translation>جارٍ نسخ مقطع طويل (%@) من قرصك لتعلّم تنسيقه. قد يستغرق ذلك بضع دقائق…</translation>
    </message>
    <message>
        <source>Voor %@ × %@ is een passend referentieprofiel nodig. Kies een referentiemap om verder te gaan.</source>
        <translation>يحتاج %@ × %@ إلى ملف تعريف مرجعي مطابق. اختر مجلدًا مرجعيًا للمتابعة.</translation>
    </message>
    <message>
        <source>Je schijf heeft geen hele clip die is opgenomen in %@ × %@, en die heeft deze opname nodig om te worden gelezen. Heb je een clip van dezelfde camera in dat formaat, kies dan de map ervan om verder te gaan.</source>
        <translation>لا يحتوي قرصك على مقطع كامل مسجّل بدقة %@ × %@، وهذا التسجيل يحتاج إليه لكي يُقرأ. إذا كان لديك مقطع من الكاميرا نفسها بهذا التنسيق، فاختر مجلده للمتابعة.</translation>
    </message>
    <message>
        <source>Je schijf heeft hele clips, maar alleen lange, en deze computer heeft te weinig vrije ruimte om er een te kopiëren en er het formaat van te leren: op de systeemschijf is even %@ nodig en er is %@ vrij. Maak daar ruimte vrij en ga verder. Of kies, als je een korte clip van dezelfde camera in %@ × %@ hebt, de map ervan om verder te gaan.</source>
        <translation>يحتوي قرصك على مقاطع كاملة، لكنها طويلة فقط، وهذا الكمبيوتر ليست لديه مساحة حرة كافية لنسخ أحدها وتعلّم تنسيقه: يحتاج قرص النظام مؤقتًا إلى %@ والمساحة الحرة %@. أفرغ مساحة هناك ثم تابع. أو إذا كان لديك مقطع قصير من الكاميرا نفسها بدقة %@ × %@، فاختر مجلده للمتابعة.</translation>
    </message>
    <message>
        <source>Een paar seconden die je nu met dezelfde camera opneemt, in de resolutie van de verloren opname, zijn genoeg.</source>
        <translation>تكفي بضع ثوانٍ تسجّلها الآن بالكاميرا نفسها وبدقة التسجيل المفقود.</translation>
    </message>
</context>
<context>
    <name>app::RecordingOverview</name>
    <message>
        <source>De voorbeeldbeelden van deze opname konden niet worden geopend.</source>
        <translation>تعذّر فتح الصور النموذجية لهذا التسجيل.</translation>
    </message>
    <message>
        <source>Elk voorbeeldbeeld van deze opname ligt in een deel van de schijf dat na het zoeken is veranderd.</source>
        <translation>تقع كل صورة نموذجية لهذا التسجيل في جزء من القرص تغيّر بعد البحث.</translation>
    </message>
</context>
<context>
    <name>app::SampleStrip</name>
    <message>
        <source>Nog geen voorbeeldbeelden</source>
        <translation>لا توجد صور نموذجية بعد</translation>
    </message>
    <message>
        <source>%@ voorbeeldbeeld van opname %@</source>
        <translation>%@ صورة نموذجية من التسجيل %@</translation>
    </message>
    <message>
        <source>%@ voorbeeldbeelden van opname %@</source>
        <translation>%@ صور نموذجية من التسجيل %@</translation>
    </message>
</context>
<context>
    <name>app::AboutView</name>
    <message>
        <source>Camerabeelden terugvinden, bekijken en veilig herstellen. De bron blijft alleen-lezen; uitvoer wordt als nieuw bestand op een andere schijf opgeslagen.</source>
        <translation>اعثر على لقطات الكاميرا واعرضها واستعدها بأمان. يبقى المصدر للقراءة فقط؛ ويُحفظ الناتج كملف جديد على قرص آخر.</translation>
    </message>
    <message>
        <source>Versie %@ · build %@</source>
        <translation>الإصدار %@ · البناء %@</translation>
    </message>
    <message>
        <source>Technische versiegegevens</source>
        <translation>تفاصيل الإصدار التقنية</translation>
    </message>
    <message>
        <source>Niet geladen</source>
        <translation>غير محمّل</translation>
    </message>
    <message>
        <source>Versie</source>
        <translation>الإصدار</translation>
    </message>
    <message>
        <source>Build</source>
        <translation>البناء</translation>
    </message>
    <message>
        <source>Engine SHA-256</source>
        <translation>SHA-256 للمحرك</translation>
    </message>
    <message>
        <source>SDK-helper SHA-256</source>
        <translation>SHA-256 لمساعد SDK</translation>
    </message>
    <message>
        <source>Engine-herkomst</source>
        <translation>مصدر المحرك</translation>
    </message>
    <message>
        <source>Open-sourcelicenties</source>
        <translation>تراخيص المصادر المفتوحة</translation>
    </message>
</context>
<context>
    <name>app::HelpView</name>
    <message>
        <source>Reelkeep Help</source>
        <translation>تعليمات Reelkeep</translation>
    </message>
    <message>
        <source>Je schijf blijft zoals hij is</source>
        <translation>يبقى قرصك كما هو</translation>
    </message>
    <message>
        <source>Wat je herstelt wordt als nieuw bestand naar een andere schijf geschreven. Bestaande bestanden worden nooit overschreven.</source>
        <translation>يُكتب ما تستعيده كملف جديد على قرص آخر. لا يُستبدل أي ملف موجود أبدًا.</translation>
    </message>
    <message>
        <source>Gebruik de schijf niet meer tot je klaar bent: alles wat erop wordt geschreven kan beeld overschrijven dat er nu nog staat.</source>
        <translation>لا تستخدم القرص حتى تنتهي: أي شيء يُكتب عليه قد يستبدل لقطات لا تزال موجودة الآن.</translation>
    </message>
    <message>
        <source>De eerste keer</source>
        <translation>في المرة الأولى</translation>
    </message>
    <message>
        <source>Zo werkt het</source>
        <translation>كيف يعمل</translation>
    </message>
    <message>
        <source>Kies de schijf waarop je beelden stonden en laat Reelkeep zoeken. Het leest de hele schijf één keer; bij een grote schijf duurt dat uren. Je kunt stoppen en later verdergaan.</source>
        <translation>اختر القرص الذي كانت عليه لقطاتك ودع Reelkeep يبحث. يقرأ القرص كله مرة واحدة؛ وعلى قرص كبير يستغرق ذلك ساعات. يمكنك التوقف والمتابعة لاحقًا.</translation>
    </message>
    <message>
        <source>Je ziet één lijst met wat terug kan: bestanden die nog heel zijn, en opnamen die beeld voor beeld worden herbouwd. Waar dat kan, bekijk je ze eerst.</source>
        <translation>ترى قائمة واحدة بما يمكن استعادته: ملفات لا تزال سليمة، وتسجيلات يُعاد بناؤها إطارًا بإطار. وحيثما أمكن، تعاينها أولًا.</translation>
    </message>
    <message>
        <source>Kies wat je wilt en haal het terug, naar een andere schijf met genoeg vrije ruimte. Nooit naar de schijf waarvan je herstelt.</source>
        <translation>اختر ما تريد واستعده إلى قرص آخر فيه مساحة حرة كافية. ولا تستعده أبدًا إلى القرص الذي تستعيد منه.</translation>
    </message>
    <message>
        <source>Speel daarna af wat belangrijk is, van begin tot eind.</source>
        <translation>بعد ذلك شغّل ما هو مهم من البداية إلى النهاية.</translation>
    </message>
    <message>
        <source>Wat een resultaat betekent</source>
        <translation>ماذا تعني النتيجة</translation>
    </message>
    <message>
        <source>Gevonden: de scan herkent beeld op de schijf. Het is daarmee nog niet hersteld.</source>
        <translation>تم العثور: يتعرّف الفحص على لقطات على القرص. وهذا لا يعني أنها استُعيدت بعد.</translation>
    </message>
    <message>
        <source>Preview: beelden ervan zijn gedecodeerd en je kunt ze bekijken. Andere beelden kunnen nog ontbreken of beschadigd zijn.</source>
        <translation>معاينة: فُكّ ترميز إطارات منها ويمكنك مشاهدتها. وقد تكون إطارات أخرى مفقودة أو تالفة.</translation>
    </message>
    <message>
        <source>Teruggehaald: er is een nieuw bestand geschreven en gecontroleerd. Dat bewijst niet dat elk beeld afspeelt; speel belangrijke opnamen daarom helemaal af.</source>
        <translation>تمت الاستعادة: كُتب ملف جديد وفُحص. وهذا لا يثبت أن كل إطار يُشغَّل؛ لذا شغّل التسجيلات المهمة بالكامل.</translation>
    </message>
    <message>
        <source>Formaten en grenzen</source>
        <translation>الصيغ والحدود</translation>
    </message>
    <message>
        <source>Bestanden die nog heel zijn, komen terug zoals ze waren: in hun eigen formaat, met geluid en mappen, zonder omzetten.</source>
        <translation>تعود الملفات التي لا تزال سليمة كما كانت: بصيغتها الأصلية، مع الصوت والمجلدات، دون تحويل.</translation>
    </message>
    <message>
        <source>Beschadigde opnamen worden beeld voor beeld herbouwd: Blackmagic RAW, ProRes, H.264, H.265, MPEG-2, RED, Canon RAW en Nikon RAW. Een herbouwde opname komt naast een exacte kopie van wat er op de schijf stond. Blackmagic RAW komt terug in stukken, zonder de stukken die te zwaar beschadigd zijn.</source>
        <translation>يُعاد بناء التسجيلات التالفة إطارًا بإطار: Blackmagic RAW وProRes وH.264 وH.265 وMPEG-2 وRED وCanon RAW وNikon RAW. ويأتي التسجيل المعاد بناؤه مع نسخة مطابقة لما كان على القرص. ويعود Blackmagic RAW على أجزاء، من دون الأجزاء شديدة التلف.</translation>
    </message>
    <message>
        <source>Geluid komt mee waar het nog op de schijf staat. Beeld dat ontbreekt, wordt opgevuld met het beeld ervoor of weggelaten; het resultaat zegt wat er is gebeurd.</source>
        <translation>يأتي الصوت معها حيث لا يزال على القرص. وتُملأ الإطارات المفقودة بالإطار الذي قبلها أو تُحذف؛ وتذكر النتيجة ما حدث.</translation>
    </message>
    <message>
        <source>Mist een opname het deel dat zegt hoe de camera was ingesteld, dan is een hele opname van dezelfde camera met dezelfde instellingen nodig. Staat die niet op de schijf, kies dan een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf.</source>
        <translation>إذا كان التسجيل يفتقد الجزء الذي يبيّن إعدادات الكاميرا، فيلزم تسجيل كامل من الكاميرا نفسها بالإعدادات نفسها. وإن لم يوجد على القرص، فاختر مجلدًا فيه تسجيل كهذا عبر ‹اختر تسجيلًا كاملًا من الكاميرا نفسها…› في القائمة بجانب القرص.</translation>
    </message>
    <message>
        <source>Alleen voor Blackmagic RAW is de gratis software Blackmagic RAW van Blackmagic Design nodig, versie %@. Reelkeep zegt het als een schijf zulke opnamen heeft en de software ontbreekt.</source>
        <translation>لا يحتاج إلا Blackmagic RAW إلى برنامج Blackmagic RAW المجاني من Blackmagic Design، الإصدار %@. ويخبرك Reelkeep إذا كان على القرص تسجيلات كهذه والبرنامج غير موجود.</translation>
    </message>
    <message>
        <source>Beeld dat is overschreven is weg. Geen enkel programma haalt dat terug. Daarom zie je eerst wat er is gevonden.</source>
        <translation>اللقطات التي استُبدلت ضاعت. لا يستطيع أي برنامج استعادتها. لذلك ترى أولًا ما تم العثور عليه.</translation>
    </message>
    <message>
        <source>Nieuwe versies installeer je vanuit het programma. Tijdens een scan, voorbereiding of export wordt niets gezocht of geïnstalleerd.</source>
        <translation>تثبّت الإصدارات الجديدة من داخل البرنامج. ولا يُبحث عن شيء ولا يُثبَّت شيء أثناء الفحص أو التحضير أو التصدير.</translation>
    </message>
    <message>
        <source>Verwijderen en bijwerken</source>
        <translation>الإزالة والتحديث</translation>
    </message>
    <message>
        <source>Installeer Reelkeep als beheerder in %@ en open het daar. Staat het ergens anders, dan biedt het aan zichzelf daarheen te kopiëren.</source>
        <translation>ثبّت Reelkeep بصفتك مسؤولًا في %@ وافتحه من هناك. إن كان في مكان آخر فسيعرض نسخ نفسه إلى هناك.</translation>
    </message>
    <message>
        <source>Linux kent geen toestemming per programma om schijven te lezen: de systeemhelper leest ze als root. Heeft een beheerder zijn dienst in systemd van schijven afgeschermd, dan wijst Reelkeep je de weg.</source>
        <translation>لا يعرف Linux إذنًا لكل برنامج لقراءة الأقراص: إذ يقرأها مساعد النظام بصلاحيات root. إن عزل مسؤول خدمته عن الأقراص في systemd فسيرشدك Reelkeep إلى الطريق.</translation>
    </message>
    <message>
        <source>Onder Instellingen verwijder je Reelkeep van deze computer, met de systeemhelper en de opgeslagen scans. Je geëxporteerde bestanden en je werkmap blijven staan.</source>
        <translation>من الإعدادات تزيل Reelkeep من هذا الكمبيوتر، مع مساعد النظام والفحوص المحفوظة. وتبقى ملفاتك المصدّرة ومجلد عملك.</translation>
    </message>
    <message>
        <source>Reelkeep leest de schijf waarvan je herstelt en verandert er niets aan. Een schijf die het beschermt wordt alleen-lezen geopend, zodat ook Linux er niets op schrijft.</source>
        <translation>يقرأ Reelkeep القرص الذي تستعيد منه ولا يغيّر فيه شيئًا. يُفتح القرص الذي يحميه للقراءة فقط، فلا يكتب عليه Linux أيضًا شيئًا.</translation>
    </message>
    <message>
        <source>Reelkeep registreert een systeemhelper bij systemd, die je schijf alleen-lezen opent. pkexec vraagt daarvoor om het wachtwoord van een beheerder. Ontbreekt pkexec, dan toont Reelkeep het commando dat een beheerder als root in een terminal uitvoert.</source>
        <translation>يسجّل Reelkeep لدى systemd مساعدًا نظاميًا يفتح قرصك للقراءة فقط. ولذلك يطلب pkexec كلمة مرور المسؤول. إن لم يوجد pkexec فسيعرض Reelkeep الأمر الذي يشغّله المسؤول بصلاحيات root في طرفية.</translation>
    </message>
    <message>
        <source>Sluit je schijf pas aan als Reelkeep zegt dat het kan. Dan opent het hem alleen-lezen, zodat Linux er niets op schrijft.</source>
        <translation>لا توصل قرصك إلا عندما يقول Reelkeep إن ذلك ممكن. عندها يفتحه للقراءة فقط، فلا يكتب Linux عليه شيئًا.</translation>
    </message>
    <message>
        <source>Ben je klaar, kies dan ‘Schijf veilig uitwerpen’. Reelkeep werpt de schijf uit met udisks2 (udisksctl, uit het pakket udisks2), namens jou en zonder wachtwoord; daarna kun je hem loskoppelen.</source>
        <translation>عند الانتهاء اختر ‏«إخراج القرص بأمان»‏. يُخرج Reelkeep القرص باستخدام udisks2 ‏(udisksctl من الحزمة udisks2) باسمك ودون كلمة مرور؛ بعدها يمكنك فصله.</translation>
    </message>
</context>
<context>
    <name>app::SettingsView</name>
    <message>
        <source>Werkmap</source>
        <translation>مجلد العمل</translation>
    </message>
    <message>
        <source>Kies werkmap…</source>
        <translation>اختر مجلد العمل…</translation>
    </message>
    <message>
        <source>Reelkeep bewaart zijn werkbestanden en herstelresultaten onder deze map. Aan de schijf waarvan je herstelt verandert niets.</source>
        <translation>يحفظ Reelkeep ملفات العمل ونتائج الاستعادة في هذا المجلد. لا يتغير شيء على القرص الذي تستعيد منه.</translation>
    </message>
    <message>
        <source>Systeemhelper</source>
        <translation>مساعد النظام</translation>
    </message>
    <message>
        <source>Registreer systeemhelper</source>
        <translation>تسجيل مساعد النظام</translation>
    </message>
    <message>
        <source>Deze build staat geen helperregistratie toe.</source>
        <translation>لا يسمح هذا الإصدار بتسجيل المساعد.</translation>
    </message>
    <message>
        <source>Toon in bestandsbeheer</source>
        <translation>إظهار في مدير الملفات</translation>
    </message>
    <message>
        <source>Zet systeemhelper aan</source>
        <translation>شغّل مساعد النظام</translation>
    </message>
    <message>
        <source>Open werkmap</source>
        <translation>فتح مجلد العمل</translation>
    </message>
</context>
<context>
    <name>app::braw_export_texts</name>
    <message>
        <source>Bereid deze beelden opnieuw voor voordat je BRAW exporteert. De bewaarde keuze moet exact tegen de bronbeelden worden gecontroleerd.</source>
        <translation>أعد تجهيز هذه اللقطات قبل تصدير BRAW. يجب التحقق من الاختيار المحفوظ بدقة مقابل الإطارات المصدر.</translation>
    </message>
    <message>
        <source>Er is niet genoeg vrije ruimte voor de BRAW-export. Maak ruimte vrij of kies een andere bestemming en probeer het opnieuw.</source>
        <translation>لا توجد مساحة خالية كافية لتصدير BRAW. حرّر بعض المساحة أو اختر وجهة أخرى وحاول مرة أخرى.</translation>
    </message>
    <message>
        <source>Sommige teruggehaalde RAW-beelden kunnen niet worden gelezen. Deze BRAW-export is niet opgeslagen. Probeer de gerepareerde ProRes-export.</source>
        <translation>تتعذر قراءة بعض إطارات RAW المستعادة. لم يتم حفظ تصدير BRAW هذا. جرّب تصدير ProRes المُصلَح.</translation>
    </message>
    <message>
        <source>BRAW-deel %@ van %@ lezen: beeld %@ van %@…</source>
        <translation>جارٍ قراءة جزء BRAW %@ من %@: الإطار %@ من %@…</translation>
    </message>
    <message>
        <source>BRAW-deel %@ van %@ controleren: beeld %@ van %@…</source>
        <translation>جارٍ فحص جزء BRAW %@ من %@: الإطار %@ من %@…</translation>
    </message>
</context>
<context>
    <name>app::SimplePreviewGallery</name>
    <message>
        <source>Beeld %@</source>
        <translation>الإطار %@</translation>
    </message>
    <message>
        <source>Steekproef %@ van %@</source>
        <translation>العينة %@ من %@</translation>
    </message>
    <message>
        <source>Video %@</source>
        <translation>فيديو %@</translation>
    </message>
    <message>
        <source>Sluiten</source>
        <translation>إغلاق</translation>
    </message>
    <message>
        <source>Voorbeeld laden…</source>
        <translation>جارٍ تحميل المعاينة…</translation>
    </message>
    <message>
        <source>Maak voorbeeld</source>
        <translation>إنشاء معاينة</translation>
    </message>
    <message>
        <source>Klein voorbeeldfilmpje met watermerk</source>
        <translation>فيلم معاينة صغير بعلامة مائية</translation>
    </message>
    <message>
        <source>Een reeks gevonden steekproeven; dit is geen doorlopend herstelde video.</source>
        <translation>سلسلة من العينات التي عُثر عليها؛ هذا ليس فيديو مستعادًا بشكل متصل.</translation>
    </message>
    <message>
        <source>Vorig beeld</source>
        <translation>الإطار السابق</translation>
    </message>
    <message>
        <source>Volgend beeld</source>
        <translation>الإطار التالي</translation>
    </message>
    <message>
        <source>Deze beelden zijn steekproeven, geen volledige afspeelcontrole.</source>
        <translation>هذه الإطارات عينات، وليست فحصًا كاملًا للتشغيل.</translation>
    </message>
    <message>
        <source>Alleen beeld · geen audio</source>
        <translation>صورة فقط · بلا صوت</translation>
    </message>
    <message>
        <source>Geen voorbeeld beschikbaar.</source>
        <translation>لا تتوفر معاينة.</translation>
    </message>
    <message>
        <source>%@ van %@ steekproeven beschikbaar</source>
        <translation>%@ من %@ عينات متاحة</translation>
    </message>
</context>
<context>
    <name>app::CopiedCategory</name>
    <message>
        <source>Alles</source>
        <translation>الكل</translation>
    </message>
    <message>
        <source>Geen</source>
        <translation>لا شيء</translation>
    </message>
    <message>
        <source>%@ bestand</source>
        <translation>%@ ملف</translation>
    </message>
    <message>
        <source>%@ bestanden</source>
        <translation>%@ ملفات</translation>
    </message>
    <message>
        <source>%@ gekozen</source>
        <translation>تم اختيار %@</translation>
    </message>
</context>
<context>
    <name>app::CopiedGroup</name>
    <message>
        <source>Teruggekopieerd zoals ze waren</source>
        <translation>تُنسخ كما كانت</translation>
    </message>
    <message>
        <source>Hele bestanden in hun eigen formaat, met hun geluid en mappen. Zonder limiet.</source>
        <translation>ملفات كاملة بصيغتها الأصلية، مع صوتها ومجلداتها. بلا حد.</translation>
    </message>
    <message>
        <source>%@ opname kon niet worden beoordeeld in de tijd die de lijst neemt. Ze wordt teruggekopieerd zoals ze is: of ze opent, is niet bekend, en als ze beschadigd is, wordt ze niet herbouwd.</source>
        <translation>تعذّر تقييم %@ تسجيل في الوقت الذي تستغرقه القائمة. يُنسخ كما هو: لا يُعرف إن كان سيفتح، وإن كان تالفًا فلن يُعاد بناؤه.</translation>
    </message>
    <message>
        <source>%@ opnamen konden niet worden beoordeeld in de tijd die de lijst neemt. Ze worden teruggekopieerd zoals ze zijn: of ze openen, is niet bekend, en een beschadigde ertussen wordt niet herbouwd.</source>
        <translation>تعذّر تقييم %@ تسجيلات في الوقت الذي تستغرقه القائمة. تُنسخ كما هي: لا يُعرف إن كانت ستفتح، والتالف منها لن يُعاد بناؤه.</translation>
    </message>
</context>
<context>
    <name>app::FindingsListModel</name>
    <message>
        <source>Toon meer</source>
        <translation>عرض المزيد</translation>
    </message>
    <message>
        <source>Selecteer bestand %@</source>
        <translation>تحديد الملف %@</translation>
    </message>
</context>
<context>
    <name>app::GroupHeader</name>
    <message>
        <source>Alles</source>
        <translation>الكل</translation>
    </message>
    <message>
        <source>Geen</source>
        <translation>لا شيء</translation>
    </message>
    <message>
        <source>%@ van %@ gekozen</source>
        <translation>تم اختيار %@ من %@</translation>
    </message>
</context>
<context>
    <name>app::RecoveryBar</name>
    <message>
        <source>Opslaan in</source>
        <translation>الحفظ في</translation>
    </message>
    <message>
        <source>Kies…</source>
        <translation>اختر…</translation>
    </message>
    <message>
        <source>Nog niets om te kiezen. Wat de zoektocht vindt, kun je hier kiezen.</source>
        <translation>لا شيء للاختيار بعد. ما يجده البحث يمكنك اختياره هنا.</translation>
    </message>
    <message>
        <source>Kies wat je wilt terughalen.</source>
        <translation>اختر ما تريد استعادته.</translation>
    </message>
    <message>
        <source>%@ bestand om terug te kopiëren · %@</source>
        <translation>%@ ملف للنسخ · %@</translation>
    </message>
    <message>
        <source>%@ bestanden om terug te kopiëren · %@</source>
        <translation>%@ ملفات للنسخ · %@</translation>
    </message>
    <message>
        <source>%@ opname om te herbouwen · %@ aan beeld</source>
        <translation>%@ تسجيل لإعادة البناء · %@ من الصورة</translation>
    </message>
    <message>
        <source>%@ opnamen om te herbouwen · %@ aan beeld</source>
        <translation>%@ تسجيلات لإعادة البناء · %@ من الصورة</translation>
    </message>
    <message>
        <source>Een map op een andere schijf</source>
        <translation>مجلد على قرص آخر</translation>
    </message>
    <message>
        <source>Terughalen…</source>
        <translation>استعادة…</translation>
    </message>
    <message>
        <source>%@ onderdeel terughalen…</source>
        <translation>استعادة %@ عنصر…</translation>
    </message>
    <message>
        <source>%@ onderdelen terughalen…</source>
        <translation>استعادة %@ عناصر…</translation>
    </message>
</context>
<context>
    <name>app::fragment_export_texts</name>
    <message>
        <source>Kies een map op een andere schijf voor je delen</source>
        <translation>اختر مجلدًا على قرص آخر لمقاطعك</translation>
    </message>
    <message>
        <source>Blackmagic RAW herbouwen: %@ van %@…</source>
        <translation>إعادة بناء Blackmagic RAW: ‏%@ من %@…</translation>
    </message>
    <message>
        <source>%@ Blackmagic RAW-opname is herbouwd en zonder watermerk bewaard.</source>
        <translation>أُعيد بناء %@ تسجيل Blackmagic RAW وحُفظ بدون علامة مائية.</translation>
    </message>
    <message>
        <source>%@ Blackmagic RAW-opnamen zijn herbouwd en zonder watermerk bewaard.</source>
        <translation>أُعيد بناء %@ تسجيلات Blackmagic RAW وحُفظت بدون علامة مائية.</translation>
    </message>
    <message>
        <source>Alleen beeld: een ProRes-kopie bevat geen geluid.</source>
        <translation>صورة فقط: نسخة ProRes لا تحتوي على صوت.</translation>
    </message>
    <message>
        <source>Het herbouwen van Blackmagic RAW is gestopt. Wat klaar was, blijft bewaard.</source>
        <translation>توقفت إعادة بناء Blackmagic RAW. يبقى ما اكتمل محفوظًا.</translation>
    </message>
    <message>
        <source>Het herbouwen van Blackmagic RAW is mislukt: %@. Wat klaar was, blijft bewaard.</source>
        <translation>فشلت إعادة بناء Blackmagic RAW: ‏%@. يبقى ما اكتمل محفوظًا.</translation>
    </message>
    <message>
        <source>Het referentieprofiel van deze preview is niet beschikbaar. Kies dezelfde referentiemap en probeer het opnieuw.</source>
        <translation>ملف التعريف المرجعي لهذه المعاينة غير متاح. اختر مجلد المراجع نفسه وحاول مرة أخرى.</translation>
    </message>
</context>
<context>
    <name>app::movie_picture_texts</name>
    <message>
        <source>Blackmagic RAW herbouwen: %@ van %@, beeld %@ van %@…</source>
        <translation>إعادة بناء Blackmagic RAW: ‏%@ من %@، الإطار %@ من %@…</translation>
    </message>
</context>
<context>
    <name>app::PhysicalDeviceSelectionView</name>
    <message>
        <source>Gevonden schijf</source>
        <translation>القرص الذي عُثر عليه</translation>
    </message>
    <message>
        <source>Geen externe schijf gevonden</source>
        <translation>لم يُعثر على قرص خارجي</translation>
    </message>
    <message>
        <source>Sluit de schijf aan en kies Vernieuw.</source>
        <translation>وصّل القرص واختر تحديث.</translation>
    </message>
    <message>
        <source>Veilige systeemtoegang is klaar</source>
        <translation>الوصول الآمن إلى النظام جاهز</translation>
    </message>
    <message>
        <source>Geef toestemming</source>
        <translation>منح الإذن</translation>
    </message>
    <message>
        <source>Systeemtoegang wordt automatisch voorbereid</source>
        <translation>يجري تجهيز الوصول إلى النظام تلقائيًا</translation>
    </message>
    <message>
        <source>Met Start veilige scan wordt de schijf automatisch gecontroleerd, tijdelijk ontkoppeld en uitsluitend read-only gelezen. De bron wordt nooit gewijzigd.</source>
        <translation>مع «بدء فحص آمن» يُتحقق من القرص تلقائيًا ويُفصل مؤقتًا ويُقرأ للقراءة فقط. لا يتغير المصدر أبدًا.</translation>
    </message>
    <message>
        <source>Fysieke scanjobs</source>
        <translation>مهام الفحص الفعلي</translation>
    </message>
    <message>
        <source>Vernieuw</source>
        <translation>تحديث</translation>
    </message>
    <message>
        <source>Kies de schijf die je wilt scannen.</source>
        <translation>اختر القرص الذي تريد فحصه.</translation>
    </message>
    <message>
        <source>Eenmalig het wachtwoord van een beheerder is nodig (pkexec)</source>
        <translation>يلزم إدخال كلمة مرور المسؤول مرة واحدة (pkexec)</translation>
    </message>
</context>
<context>
    <name>app::PhysicalExtractionCard</name>
    <message>
        <source>Toon bewijs</source>
        <translation>إظهار الدليل</translation>
    </message>
    <message>
        <source>Maak BRAW + preview</source>
        <translation>إنشاء BRAW + معاينة</translation>
    </message>
    <message>
        <source>Video-only BRAW opgebouwd</source>
        <translation>تم بناء BRAW للفيديو فقط</translation>
    </message>
    <message>
        <source>Toon herstelde BRAW</source>
        <translation>إظهار ملف BRAW المستعاد</translation>
    </message>
    <message>
        <source>Toon previewbestanden</source>
        <translation>إظهار ملفات المعاينة</translation>
    </message>
    <message>
        <source>Groep #%@ · %@</source>
        <translation>المجموعة رقم %@ · %@</translation>
    </message>
    <message>
        <source>%@ frames · %@ · %@</source>
        <translation>%@ إطار · %@ · %@</translation>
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
        <translation>المجموعة رقم %@ · %@ × %@</translation>
    </message>
    <message>
        <source>%@ frames · %@ · %@</source>
        <translation>%@ إطار · %@ · %@</translation>
    </message>
    <message>
        <source>Kies</source>
        <translation>اختر</translation>
    </message>
    <message>
        <source>Gekozen</source>
        <translation>مُختار</translation>
    </message>
    <message>
        <source>Gevonden videogroepen</source>
        <translation>مجموعات الفيديو التي عُثر عليها</translation>
    </message>
</context>
<context>
    <name>app::PhysicalScanJobView</name>
    <message>
        <source>Gelezen in deze doorgang</source>
        <translation>المقروء في هذه المرحلة</translation>
    </message>
    <message>
        <source>Alleen de 128 grootste groepen worden in deze eerste GUI-laag getoond.</source>
        <translation>تُعرض أكبر 128 مجموعة فقط في هذا العرض الأول.</translation>
    </message>
    <message>
        <source>Exact framebewijs; nog niet afspeelbaar</source>
        <translation>دليل إطارات دقيق؛ غير قابل للتشغيل بعد</translation>
    </message>
    <message>
        <source>Extracties</source>
        <translation>عمليات الاستخراج</translation>
    </message>
    <message>
        <source>Annuleer</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Hervat vanaf checkpoint</source>
        <translation>الاستئناف من نقطة الحفظ</translation>
    </message>
    <message>
        <source>Checkpoint bewaard</source>
        <translation>تم حفظ نقطة الحفظ</translation>
    </message>
    <message>
        <source>Scan %@</source>
        <translation>الفحص %@</translation>
    </message>
    <message>
        <source>%@ geldige frames · %@ afgewezen · %@ fysieke groepen</source>
        <translation>%@ إطار صالح · %@ مرفوض · %@ مجموعة فعلية</translation>
    </message>
    <message>
        <source>Gevonden video’s (%@)</source>
        <translation>مقاطع الفيديو التي عُثر عليها (%@)</translation>
    </message>
    <message>
        <source>Extraheer groep #%@ veilig</source>
        <translation>استخراج المجموعة رقم %@ بأمان</translation>
    </message>
</context>
<context>
    <name>app::PreviewPictureArea</name>
    <message>
        <source>Previewbeeld ontbreekt</source>
        <translation>صورة المعاينة مفقودة</translation>
    </message>
    <message>
        <source>%@ / %@</source>
        <translation>%@ / %@</translation>
    </message>
    <message>
        <source>Watermerkpreview beeld %@ van %@</source>
        <translation>معاينة بعلامة مائية، الصورة %@ من %@</translation>
    </message>
</context>
<context>
    <name>app::WatermarkedPreviewPlayer</name>
    <message>
        <source>Watermerkpreview</source>
        <translation>معاينة بعلامة مائية</translation>
    </message>
    <message>
        <source>%@ beelden · zonder audio</source>
        <translation>%@ صورة · بدون صوت</translation>
    </message>
    <message>
        <source>Dit is een verspreide, afgeleide preview. Het watermerk is permanent in ieder beeld gebrand; audio en niet-getoonde frames zijn niet beoordeeld.</source>
        <translation>هذه معاينة متفرقة ومشتقة. العلامة المائية محفورة بشكل دائم في كل صورة؛ لم يتم تقييم الصوت والإطارات غير المعروضة.</translation>
    </message>
</context>
<context>
    <name>app::SearchStepRow</name>
    <message>
        <source>gestopt</source>
        <translation>متوقف</translation>
    </message>
    <message>
        <source>bezig</source>
        <translation>قيد التنفيذ</translation>
    </message>
    <message>
        <source>wacht</source>
        <translation>في الانتظار</translation>
    </message>
    <message>
        <source>klaar</source>
        <translation>تم</translation>
    </message>
    <message>
        <source>%@: %@, %@</source>
        <translation>%@: %@، %@</translation>
    </message>
</context>
<context>
    <name>app::LongTaskPowerNotice</name>
    <message>
        <source>Je computer werkt op de batterij. Sluit de lader aan en houd het deksel open: met het deksel dicht pauzeert het werk tot de computer weer wakker wordt.</source>
        <translation>يعمل حاسوبك على البطارية. صِل الشاحن وأبقِ الغطاء مفتوحًا: عند إغلاق الغطاء يتوقف العمل مؤقتًا حتى يستيقظ الحاسوب من جديد.</translation>
    </message>
</context>
<context>
    <name>app::SearchProgressCard</name>
    <message>
        <source>Deze schijf wordt doorzocht</source>
        <translation>يجري البحث في هذا القرص</translation>
    </message>
    <message>
        <source>Wat er gevonden wordt, komt in de lijst hieronder. Je kunt al bestanden terughalen terwijl er gezocht wordt.</source>
        <translation>يظهر ما يُعثر عليه في القائمة أدناه. يمكنك استعادة الملفات أثناء البحث.</translation>
    </message>
    <message>
        <source>Stop voorlopig</source>
        <translation>أوقف مؤقتًا</translation>
    </message>
    <message>
        <source>Het zoeken stopte voordat de hele schijf was gelezen</source>
        <translation>توقف البحث قبل قراءة القرص كله</translation>
    </message>
    <message>
        <source>Probeer het opnieuw</source>
        <translation>حاول مرة أخرى</translation>
    </message>
    <message>
        <source>Het zoeken is stilgezet voordat de hele schijf was gelezen</source>
        <translation>أُوقف البحث مؤقتًا قبل قراءة القرص كله</translation>
    </message>
    <message>
        <source>Opnamen die hun naam kwijt zijn, kunnen nog ontbreken. Doorgaan controleert eerst wat al gelezen was.</source>
        <translation>قد تظل تسجيلات فقدت أسماءها مفقودة. المتابعة تتحقق أولًا مما قُرئ من قبل.</translation>
    </message>
    <message>
        <source>Ga door</source>
        <translation>تابِع</translation>
    </message>
    <message>
        <source>Alleen de namen op deze schijf zijn gelezen</source>
        <translation>قُرئت الأسماء على هذا القرص فقط</translation>
    </message>
    <message>
        <source>Lees de hele schijf één keer om opnamen te vinden die hun naam kwijt zijn. Bij een schijf van 1 TB kan dat een paar uur duren.</source>
        <translation>اقرأ القرص كله مرة واحدة للعثور على التسجيلات التي فقدت أسماءها. قد يستغرق ذلك بضع ساعات لقرص سعته 1 تيرابايت.</translation>
    </message>
    <message>
        <source>Lees de hele schijf</source>
        <translation>اقرأ القرص كله</translation>
    </message>
    <message>
        <source>Op deze schijf staat meer dan één zoektocht kon opsommen</source>
        <translation>يحتوي هذا القرص على أكثر مما استطاع بحث واحد سرده</translation>
    </message>
    <message>
        <source>Ga door om de opnamen te vinden die nog ontbreken.</source>
        <translation>تابِع للعثور على التسجيلات التي ما زالت مفقودة.</translation>
    </message>
    <message>
        <source>De namen op deze schijf moeten opnieuw worden gelezen</source>
        <translation>يجب قراءة الأسماء على هذا القرص من جديد</translation>
    </message>
    <message>
        <source>Reelkeep bewaart ze tot de computer opnieuw opstart. Het lezen ervan duurt ongeveer een minuut.</source>
        <translation>يحتفظ بها Reelkeep حتى يُعاد تشغيل الحاسوب. تستغرق قراءتها نحو دقيقة.</translation>
    </message>
    <message>
        <source>Lees ze opnieuw</source>
        <translation>اقرأها من جديد</translation>
    </message>
    <message>
        <source>Er is nog niet gezocht naar bestanden die hun naam kwijt zijn</source>
        <translation>لم يتم البحث بعد عن الملفات التي فقدت أسماءها</translation>
    </message>
    <message>
        <source>Reelkeep zoekt ze op de plekken die het lezen van de schijf heeft gevonden.</source>
        <translation>يبحث Reelkeep عنها في المواضع التي وجدتها قراءة القرص.</translation>
    </message>
    <message>
        <source>Zoek ze</source>
        <translation>ابحث عنها</translation>
    </message>
    <message>
        <source>Wachten op je schijf…</source>
        <translation>في انتظار قرصك…</translation>
    </message>
    <message>
        <source>Het gaat vanzelf verder als de schijf terug is.</source>
        <translation>يستمر تلقائيًا عند عودة القرص.</translation>
    </message>
    <message>
        <source>Stop met wachten</source>
        <translation>توقف عن الانتظار</translation>
    </message>
    <message>
        <source>Je Blackmagic RAW-opnamen worden klaargemaakt</source>
        <translation>يجري تجهيز تسجيلات Blackmagic RAW الخاصة بك</translation>
    </message>
    <message>
        <source>Elke opname verschijnt in de lijst zodra ze klaar is, en kan dan worden gekozen.</source>
        <translation>يظهر كل تسجيل في القائمة فور جاهزيته، ويمكن اختياره حينها.</translation>
    </message>
    <message>
        <source>Pauzeer</source>
        <translation>إيقاف مؤقت</translation>
    </message>
    <message>
        <source>Blackmagic RAW-opnamen wachten om te worden klaargemaakt</source>
        <translation>تسجيلات Blackmagic RAW في انتظار التجهيز</translation>
    </message>
    <message>
        <source>Ze kunnen worden gekozen zodra hun beelden zijn gelezen.</source>
        <translation>يمكن اختيارها فور قراءة إطاراتها.</translation>
    </message>
    <message>
        <source>%@ Blackmagic RAW-opname kon niet worden klaargemaakt</source>
        <translation>تعذّر تجهيز %@ تسجيل Blackmagic RAW</translation>
    </message>
    <message>
        <source>%@ Blackmagic RAW-opnamen konden niet worden klaargemaakt</source>
        <translation>تعذّر تجهيز %@ تسجيلات Blackmagic RAW</translation>
    </message>
    <message>
        <source>Een Blackmagic RAW-opname wordt gelezen met een hele opname van dezelfde camera. Kies een map waar er een in staat, of probeer het opnieuw.</source>
        <translation>يُقرأ تسجيل Blackmagic RAW بمساعدة تسجيل كامل من الكاميرا نفسها. اختر مجلدًا يحتوي على واحد، أو حاول مرة أخرى.</translation>
    </message>
    <message>
        <source>Kies een map…</source>
        <translation>اختر مجلدًا…</translation>
    </message>
</context>
<context>
    <name>app::RecoveryListView</name>
    <message>
        <source>Probeer het opnieuw</source>
        <translation>حاول مرة أخرى</translation>
    </message>
    <message>
        <source>Wat terug kan</source>
        <translation>ما يمكن استعادته</translation>
    </message>
    <message>
        <source>Kies wat je wilt. Alles wordt op een andere schijf bewaard, nooit op deze.</source>
        <translation>اختر ما تريد. يُحفظ كل شيء على قرص آخر، ولا يُحفظ أبدًا على هذا القرص.</translation>
    </message>
    <message>
        <source>De lijst van deze schijf kon niet worden gelezen.</source>
        <translation>تعذّرت قراءة قائمة هذا القرص.</translation>
    </message>
    <message>
        <source>Lees de lijst opnieuw</source>
        <translation>اقرأ القائمة من جديد</translation>
    </message>
    <message>
        <source>Er kon niet worden gezocht naar bestanden die hun naam kwijt zijn.</source>
        <translation>تعذّر البحث عن الملفات التي فقدت أسماءها.</translation>
    </message>
    <message>
        <source>Nog niets gevonden. Wat de zoektocht vindt, verschijnt hier.</source>
        <translation>لم يُعثر على شيء بعد. يظهر هنا ما يجده البحث.</translation>
    </message>
    <message>
        <source>Op deze schijf is niets gevonden dat terug kan.</source>
        <translation>لم يُعثر على هذا القرص على شيء يمكن استعادته.</translation>
    </message>
</context>
<context>
    <name>app::ReadOnlyDrivesNotice</name>
    <message>
        <source>%@ is aangesloten terwijl Reelkeep zoekt, en daarom alleen-lezen gekoppeld: zo komt er niets op. Wil je daar opslaan wat terugkomt, geef hem dan vrij. Na het zoeken wordt hij vanzelf weer gewoon gekoppeld.</source>
        <translation>وُصل %@ أثناء بحث Reelkeep، ولذلك رُكّب للقراءة فقط: وبهذا لا يُكتب عليه شيء. إذا أردت حفظ ما يُستعاد عليه، فحرّره. بعد البحث يُركّب من جديد بشكل عادي تلقائيًا.</translation>
    </message>
    <message>
        <source>Vrijgeven om op te slaan</source>
        <translation>حرّره للحفظ</translation>
    </message>
</context>
<context>
    <name>app::RebuiltGroup</name>
    <message>
        <source>Beeld voor beeld herbouwd</source>
        <translation>أُعيد بناؤه إطارًا بإطار</translation>
    </message>
    <message>
        <source>Reelkeep kan geen RED-, Canon RAW- of Nikon RAW-opnamen afspelen. Hun beelden worden hier niet getoond, en een herbouwd bestand wordt niet afgespeeld om het te controleren: open het daarna in de software van de cameramaker of in DaVinci Resolve.</source>
        <translation>لا يستطيع Reelkeep تشغيل تسجيلات RED أو Canon RAW أو Nikon RAW. لا تُعرض إطاراتها هنا، ولا يُشغَّل الملف المعاد بناؤه للتحقق منه: افتحه بعد ذلك في برنامج الشركة المصنّعة للكاميرا أو في DaVinci Resolve.</translation>
    </message>
    <message>
        <source>Blackmagic RAW komt terug als</source>
        <translation>يعود Blackmagic RAW بصيغة</translation>
    </message>
    <message>
        <source>Oorspronkelijk formaat · BRAW (.braw)</source>
        <translation>الصيغة الأصلية · BRAW (.braw)</translation>
    </message>
    <message>
        <source>Gerepareerde video · ProRes 422 (.mov)</source>
        <translation>فيديو مُصلَح · ProRes 422 (.mov)</translation>
    </message>
    <message>
        <source>Een bestand in het oorspronkelijke formaat bewaart elk beeld zoals het op de schijf staat: schade die deze previews opvullen met beelden ernaast, zit er nog in. Kies Gerepareerde video voor het beeld zoals je het hier ziet.</source>
        <translation>يحتفظ الملف بالصيغة الأصلية بكل إطار كما هو على القرص: التلف الذي تملؤه هذه المعاينات بإطارات مجاورة لا يزال فيه. اختر فيديو مُصلَح للحصول على الصورة كما تراها هنا.</translation>
    </message>
    <message>
        <source>Beschadigde opnamen. Reelkeep maakt een nieuw bestand van elk beeld dat nog te lezen is. Waar beelden te zien zijn, bekijk ze voordat je kiest.</source>
        <translation>تسجيلات تالفة. ينشئ Reelkeep ملفًا جديدًا من كل إطار لا يزال مقروءًا. حيث تظهر الإطارات، شاهدها قبل أن تختار.</translation>
    </message>
    <message>
        <source>Beschadigde opnamen. Reelkeep maakt een nieuw bestand van elk beeld dat nog te lezen is.</source>
        <translation>تسجيلات تالفة. ينشئ Reelkeep ملفًا جديدًا من كل إطار لا يزال مقروءًا.</translation>
    </message>
    <message>
        <source>Alleen beeld: een ProRes-kopie bevat geen geluid.</source>
        <translation>صورة فقط: نسخة ProRes لا تحتوي على صوت.</translation>
    </message>
    <message>
        <source>Het geluid komt mee waar het nog op de schijf staat; waar het verloren ging, is het stil.</source>
        <translation>يأتي الصوت حيث لا يزال على القرص؛ وحيث فُقد، يكون صامتًا.</translation>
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
        <translation>%@ × %@ · %@ إطارات</translation>
    </message>
    <message>
        <source>%@ · %@ · %@</source>
        <translation>%@ · %@ · %@</translation>
    </message>
    <message>
        <source>Herstelkeuze</source>
        <translation>اختيار الاستعادة</translation>
    </message>
    <message>
        <source>Kies</source>
        <translation>اختر</translation>
    </message>
</context>
<context>
    <name>app::DiagnosisGroupList</name>
    <message>
        <source>Geen groepen gevonden</source>
        <translation>لم يتم العثور على مجموعات</translation>
    </message>
</context>
<context>
    <name>app::DiagnosisRestoreSection</name>
    <message>
        <source>Gekozen video</source>
        <translation>الفيديو المختار</translation>
    </message>
    <message>
        <source>Groep #%@</source>
        <translation>المجموعة رقم %@</translation>
    </message>
    <message>
        <source>Geen</source>
        <translation>لا شيء</translation>
    </message>
    <message>
        <source>Herstelde BRAW is gereed</source>
        <translation>ملف BRAW المستعاد جاهز</translation>
    </message>
    <message>
        <source>Toon herstelde video in map</source>
        <translation>إظهار الفيديو المستعاد في المجلد</translation>
    </message>
    <message>
        <source>Herstel geselecteerde video</source>
        <translation>استعادة الفيديو المحدد</translation>
    </message>
    <message>
        <source>Maak watermerkpreview</source>
        <translation>إنشاء معاينة بعلامة مائية</translation>
    </message>
    <message>
        <source>Toon previewbestanden</source>
        <translation>إظهار ملفات المعاينة</translation>
    </message>
    <message>
        <source>Toon previewrapport</source>
        <translation>إظهار تقرير المعاينة</translation>
    </message>
</context>
<context>
    <name>app::DiagnosisSummaryView</name>
    <message>
        <source>Diagnoseoverzicht</source>
        <translation>نظرة عامة على التشخيص</translation>
    </message>
    <message>
        <source>Categorie</source>
        <translation>الفئة</translation>
    </message>
    <message>
        <source>Bewijssterkte</source>
        <translation>قوة الدليل</translation>
    </message>
    <message>
        <source>Geldige frames</source>
        <translation>إطارات صالحة</translation>
    </message>
    <message>
        <source>Afgewezen kandidaten</source>
        <translation>مرشحون مرفوضون</translation>
    </message>
    <message>
        <source>Kandidaatgroepen</source>
        <translation>مجموعات مرشحة</translation>
    </message>
    <message>
        <source>Selecteerbare groepen</source>
        <translation>مجموعات قابلة للاختيار</translation>
    </message>
    <message>
        <source>Geselecteerde frames</source>
        <translation>الإطارات المختارة</translation>
    </message>
    <message>
        <source>Geselecteerde bytes</source>
        <translation>البايتات المختارة</translation>
    </message>
    <message>
        <source>Gevonden videogroepen</source>
        <translation>مجموعات الفيديو التي عُثر عليها</translation>
    </message>
    <message>
        <source>Exact gehashte frames</source>
        <translation>إطارات ذات تجزئة مطابقة</translation>
    </message>
    <message>
        <source>Direct SDK-geschikt</source>
        <translation>مؤهلة مباشرة لـ SDK</translation>
    </message>
    <message>
        <source>Eerst reconstructie nodig</source>
        <translation>يلزم إعادة البناء أولاً</translation>
    </message>
    <message>
        <source>Previewbestanden aanwezig</source>
        <translation>ملفات المعاينة موجودة</translation>
    </message>
    <message>
        <source>Preview-evidence</source>
        <translation>أدلة المعاينة</translation>
    </message>
    <message>
        <source>Herstel geselecteerde video</source>
        <translation>استعادة الفيديو المحدد</translation>
    </message>
    <message>
        <source>Technische herstelinstellingen (engineering)</source>
        <translation>إعدادات الاستعادة التقنية (هندسية)</translation>
    </message>
</context>
<context>
    <name>app::RecoveryStepsView</name>
    <message>
        <source>Deze stap kopieert uitsluitend opnieuw gevalideerde framebytes naar een nieuw bestand. Het bronbestand blijft alleen-lezen.</source>
        <translation>تنسخ هذه الخطوة بايتات الإطارات التي أعيد التحقق منها فقط إلى ملف جديد. يبقى الملف المصدر للقراءة فقط.</translation>
    </message>
    <message>
        <source>Gekozen groep</source>
        <translation>المجموعة المختارة</translation>
    </message>
    <message>
        <source>Catalogus SHA-256</source>
        <translation>SHA-256 للفهرس</translation>
    </message>
    <message>
        <source>Ik begrijp dat dit een exact framepakket maakt, nog geen speelbare BRAW</source>
        <translation>أفهم أن هذا ينشئ حزمة إطارات مطابقة، وليس بعد ملف BRAW قابلًا للتشغيل</translation>
    </message>
    <message>
        <source>Extraheer gekozen groep</source>
        <translation>استخراج المجموعة المختارة</translation>
    </message>
    <message>
        <source>Exact framepakket veilig aangemaakt</source>
        <translation>تم إنشاء حزمة الإطارات المطابقة بأمان</translation>
    </message>
    <message>
        <source>Groep</source>
        <translation>المجموعة</translation>
    </message>
    <message>
        <source>Exacte bytes</source>
        <translation>البايتات المطابقة</translation>
    </message>
    <message>
        <source>Toon framepakket</source>
        <translation>إظهار حزمة الإطارات</translation>
    </message>
    <message>
        <source>Toon extractierapport</source>
        <translation>إظهار تقرير الاستخراج</translation>
    </message>
    <message>
        <source>Dit bestand is bewijs/input voor de volgende containersynthese; het is nog niet afspeelbaar.</source>
        <translation>هذا الملف دليل/مدخل لتركيب الحاوية التالي؛ ولا يمكن تشغيله بعد.</translation>
    </message>
    <message>
        <source>Volgende stap: video-only BRAW bouwen</source>
        <translation>الخطوة التالية: بناء ملف BRAW بالفيديو فقط</translation>
    </message>
    <message>
        <source>De app maakt een nieuwe BRAW-container rond de exacte frames. Audio en opname-specifieke identiteit worden bewust niet overgenomen.</source>
        <translation>ينشئ التطبيق حاوية BRAW جديدة حول الإطارات المطابقة. لا يُنقل الصوت ولا الهوية الخاصة بالتسجيل عن قصد.</translation>
    </message>
    <message>
        <source>Gezond compatibel BRAW-profiel</source>
        <translation>ملف تعريف BRAW سليم ومتوافق</translation>
    </message>
    <message>
        <source>Ik begrijp dat deze eerste herstelde BRAW alleen video bevat</source>
        <translation>أفهم أن ملف BRAW المستعاد الأول هذا يحتوي على الفيديو فقط</translation>
    </message>
    <message>
        <source>Bouw video-only BRAW</source>
        <translation>بناء BRAW بالفيديو فقط</translation>
    </message>
    <message>
        <source>Video-only BRAW structureel gevalideerd</source>
        <translation>تم التحقق من بنية BRAW بالفيديو فقط</translation>
    </message>
    <message>
        <source>Frames</source>
        <translation>الإطارات</translation>
    </message>
    <message>
        <source>Grootte</source>
        <translation>الحجم</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>الصوت</translation>
    </message>
    <message>
        <source>Bewust weggelaten</source>
        <translation>محذوف عن قصد</translation>
    </message>
    <message>
        <source>Toon herstelde BRAW</source>
        <translation>إظهار ملف BRAW المستعاد</translation>
    </message>
    <message>
        <source>Toon syntheserapport</source>
        <translation>إظهار تقرير التركيب</translation>
    </message>
    <message>
        <source>Laatste technische poort: officiële SDK</source>
        <translation>البوابة التقنية الأخيرة: حزمة SDK الرسمية</translation>
    </message>
    <message>
        <source>De app controleert de eerste, middelste en laatste unieke framepositie met de geïnstalleerde Blackmagic RAW SDK. Er worden geen previews of bronwijzigingen gemaakt.</source>
        <translation>يتحقق التطبيق من موضع الإطار الفريد الأول والأوسط والأخير باستخدام Blackmagic RAW SDK المثبتة. لا تُنشأ معاينات ولا تُجرى تغييرات على المصدر.</translation>
    </message>
    <message>
        <source>Ik geef toestemming voor read-only SDK-decode van maximaal drie controleframes</source>
        <translation>أسمح بفك ترميز للقراءة فقط عبر SDK لثلاثة إطارات فحص على الأكثر</translation>
    </message>
    <message>
        <source>Valideer met officiële SDK</source>
        <translation>التحقق باستخدام SDK الرسمية</translation>
    </message>
    <message>
        <source>Officiële SDK-validatie geslaagd</source>
        <translation>نجح التحقق عبر SDK الرسمية</translation>
    </message>
    <message>
        <source>Officiële SDK-validatie gefaald</source>
        <translation>فشل التحقق عبر SDK الرسمية</translation>
    </message>
    <message>
        <source>SDK-versie</source>
        <translation>إصدار SDK</translation>
    </message>
    <message>
        <source>Frames gecontroleerd</source>
        <translation>الإطارات التي تم فحصها</translation>
    </message>
    <message>
        <source>Frameposities</source>
        <translation>مواضع الإطارات</translation>
    </message>
    <message>
        <source>Toon SDK-validatierapport</source>
        <translation>إظهار تقرير التحقق عبر SDK</translation>
    </message>
    <message>
        <source>Officiële SDK-validatie is uitgevoerd.</source>
        <translation>تم إجراء التحقق عبر SDK الرسمية.</translation>
    </message>
    <message>
        <source>Container, index en frames zijn gevalideerd; officiële SDK-decode volgt nog als aparte controle.</source>
        <translation>تم التحقق من الحاوية والفهرس والإطارات؛ ويتبع فك الترميز عبر SDK الرسمية كفحص منفصل.</translation>
    </message>
    <message>
        <source>decode + verwerking geslaagd</source>
        <translation>نجح فك الترميز + المعالجة</translation>
    </message>
    <message>
        <source>gefaald</source>
        <translation>فشل</translation>
    </message>
    <message>
        <source>Geen</source>
        <translation>لا شيء</translation>
    </message>
</context>
<context>
    <name>app::JobDetailView</name>
    <message>
        <source>Start / herstel</source>
        <translation>بدء / استئناف</translation>
    </message>
    <message>
        <source>Pauzeer</source>
        <translation>إيقاف مؤقت</translation>
    </message>
    <message>
        <source>Hervat</source>
        <translation>استئناف</translation>
    </message>
    <message>
        <source>Annuleer</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Toon jobmap</source>
        <translation>إظهار مجلد المهمة</translation>
    </message>
    <message>
        <source>Bron SHA-256</source>
        <translation>SHA-256 للمصدر</translation>
    </message>
    <message>
        <source>Brongrootte</source>
        <translation>حجم المصدر</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>العملية</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>الأحداث</translation>
    </message>
    <message>
        <source>Herstarts</source>
        <translation>مرات إعادة التشغيل</translation>
    </message>
    <message>
        <source>Forensische identiteit</source>
        <translation>الهوية الجنائية</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>النوع</translation>
    </message>
    <message>
        <source>Pad</source>
        <translation>المسار</translation>
    </message>
    <message>
        <source>Toon resultaat in map</source>
        <translation>إظهار النتيجة في المجلد</translation>
    </message>
    <message>
        <source>Resultaat</source>
        <translation>النتيجة</translation>
    </message>
    <message>
        <source>Fout</source>
        <translation>خطأ</translation>
    </message>
    <message>
        <source>Deze fout is mogelijk opnieuw uitvoerbaar.</source>
        <translation>قد ينجح ذلك عند التشغيل مرة أخرى.</translation>
    </message>
    <message>
        <source>Voor deze fout is nieuwe, geldige invoer nodig.</source>
        <translation>يحتاج هذا الخطأ إلى إدخال جديد وصالح.</translation>
    </message>
</context>
<context>
    <name>app::RecordingResultsModel</name>
    <message>
        <source>Video %@</source>
        <translation>فيديو %@</translation>
    </message>
</context>
<context>
    <name>app::ResultLine</name>
    <message>
        <source>Te controleren</source>
        <translation>للمراجعة</translation>
    </message>
    <message>
        <source>Klaar</source>
        <translation>تم</translation>
    </message>
</context>
<context>
    <name>app::SimpleRestoreStep</name>
    <message>
        <source>Bezig met terughalen…</source>
        <translation>جارٍ الاسترجاع…</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>إيقاف</translation>
    </message>
    <message>
        <source>Naast wat terugkwam wordt een verslag bewaard. Controleer belangrijke opnamen ook in je montageprogramma.</source>
        <translation>يُحفظ تقرير بجانب ما استُرجع. راجع التسجيلات المهمة في برنامج المونتاج أيضًا.</translation>
    </message>
    <message>
        <source>Andere schijf</source>
        <translation>قرص آخر</translation>
    </message>
    <message>
        <source>Terug naar de lijst</source>
        <translation>العودة إلى القائمة</translation>
    </message>
    <message>
        <source>Ga verder met onafgemaakte bestanden</source>
        <translation>متابعة الملفات غير المكتملة</translation>
    </message>
    <message>
        <source>Toon in map</source>
        <translation>إظهار في المجلد</translation>
    </message>
    <message>
        <source>Stopt na de huidige stap…</source>
        <translation>سيتوقف بعد الخطوة الحالية…</translation>
    </message>
    <message>
        <source>Pauzeer na deze stap</source>
        <translation>إيقاف مؤقت بعد هذه الخطوة</translation>
    </message>
    <message>
        <source>Herbouwd</source>
        <translation>أعيد بناؤه</translation>
    </message>
    <message>
        <source>%@ opname</source>
        <translation>%@ تسجيل</translation>
    </message>
    <message>
        <source>%@ opnamen</source>
        <translation>%@ تسجيلات</translation>
    </message>
    <message>
        <source>Toon ze</source>
        <translation>عرضها</translation>
    </message>
    <message>
        <source>Teruggekopieerd</source>
        <translation>نُسخت مجددًا</translation>
    </message>
    <message>
        <source>%@ bestand</source>
        <translation>%@ ملف</translation>
    </message>
    <message>
        <source>%@ bestanden</source>
        <translation>%@ ملفات</translation>
    </message>
    <message>
        <source>%@ beschadigde opname is gekozen en niet herbouwd. Die staat nog in de lijst.</source>
        <translation>اختير %@ تسجيل تالف ولم يُعَد بناؤه. لا يزال في القائمة.</translation>
    </message>
    <message>
        <source>%@ beschadigde opnamen zijn gekozen en niet herbouwd. Ze staan nog in de lijst.</source>
        <translation>اختيرت %@ تسجيلات تالفة ولم يُعَد بناؤها. لا تزال في القائمة.</translation>
    </message>
</context>
<context>
    <name>app::SimpleResultRow</name>
    <message>
        <source>Wacht</source>
        <translation>بالانتظار</translation>
    </message>
    <message>
        <source>Beelden veilig uitlezen</source>
        <translation>قراءة الإطارات بأمان</translation>
    </message>
    <message>
        <source>Nieuwe BRAW opbouwen</source>
        <translation>إنشاء ملف BRAW جديد</translation>
    </message>
    <message>
        <source>Controleren met officiële SDK</source>
        <translation>التحقق باستخدام SDK الرسمي</translation>
    </message>
    <message>
        <source>Opgeslagen · steekproeven gecontroleerd</source>
        <translation>محفوظ · تم التحقق من العينات</translation>
    </message>
    <message>
        <source>Niet hersteld</source>
        <translation>لم يُسترجع</translation>
    </message>
    <message>
        <source>%@ · %@ fps · %@ × %@</source>
        <translation>%@ · %@ إطار/ث · %@ × %@</translation>
    </message>
    <message>
        <source>Video %@</source>
        <translation>فيديو %@</translation>
    </message>
    <message>
        <source>Bestandscontrole</source>
        <translation>فحص الملف</translation>
    </message>
    <message>
        <source>SHA-256: %@</source>
        <translation>SHA-256: %@</translation>
    </message>
    <message>
        <source>Deze vingerafdruk controleert het opgeslagen bestand. SDK-steekproeven zijn geen volledige afspeelcontrole.</source>
        <translation>تتحقق هذه البصمة من الملف المحفوظ. عينات SDK ليست فحصًا كاملًا للتشغيل.</translation>
    </message>
</context>
<context>
    <name>app::SimpleDiskStep</name>
    <message>
        <source>Kies je bron</source>
        <translation>اختر مصدرك</translation>
    </message>
    <message>
        <source>Vernieuw</source>
        <translation>تحديث</translation>
    </message>
    <message>
        <source>Toon eerdere vondsten</source>
        <translation>عرض النتائج السابقة</translation>
    </message>
    <message>
        <source>Doorzoek deze schijf</source>
        <translation>ابحث في هذا القرص</translation>
    </message>
    <message>
        <source>De eerste vondsten verschijnen binnen een minuut. Daarna leest Reelkeep de hele schijf één keer, voor opnamen die hun naam kwijt zijn. Bij een schijf van 1 TB kan dat een paar uur duren; je kunt stoppen en later verdergaan.</source>
        <translation>تظهر النتائج الأولى خلال دقيقة. بعد ذلك يقرأ Reelkeep القرص كله مرة واحدة، بحثًا عن التسجيلات التي فقدت أسماءها. قد يستغرق ذلك بضع ساعات لقرص بسعة 1 تيرابايت؛ يمكنك التوقف والمتابعة لاحقًا.</translation>
    </message>
    <message>
        <source>Werken vanaf een schijfimage</source>
        <translation>العمل من صورة قرص</translation>
    </message>
    <message>
        <source>Heb je al een forensische kopie? Analyseer die image om de oorspronkelijke schijf te ontzien. Direct scannen leest de aangesloten schijf; Reelkeep maakt daarbij niet automatisch een image.</source>
        <translation>هل لديك نسخة جنائية بالفعل؟ حلّل تلك الصورة لتجنيب القرص الأصلي. يقرأ الفحص المباشر القرص المتصل؛ ولا ينشئ Reelkeep صورة تلقائيًا.</translation>
    </message>
    <message>
        <source>Kies een bestaande schijfimage…</source>
        <translation>اختر صورة قرص موجودة…</translation>
    </message>
    <message>
        <source>Geen externe schijf gevonden</source>
        <translation>لم يُعثر على قرص خارجي</translation>
    </message>
    <message>
        <source>Sluit de schijf aan en kies Vernieuw.</source>
        <translation>وصّل القرص واختر تحديث.</translation>
    </message>
    <message>
        <source>Beschermd: het systeem opent deze schijf alleen-lezen, ook als Reelkeep gesloten is.</source>
        <translation>محمي: يفتح النظام هذا القرص للقراءة فقط، حتى عندما يكون Reelkeep مغلقًا.</translation>
    </message>
    <message>
        <source>Is dit niet de schijf waarvan je wilt herstellen, maar bijvoorbeeld de schijf waar je naartoe exporteert? Kies dan ‘Klaar met deze schijf’.</source>
        <translation>أليس هذا القرص الذي تريد الاسترجاع منه، بل مثلًا القرص الذي تصدّر إليه؟ اختر إذن ‘انتهيت من هذا القرص’.</translation>
    </message>
    <message>
        <source>Klaar met deze schijf</source>
        <translation>انتهيت من هذا القرص</translation>
    </message>
    <message>
        <source>Stopt de bescherming. Bij de volgende keer aansluiten koppelt het systeem de schijf weer normaal aan.</source>
        <translation>يوقف الحماية. عند التوصيل التالي يركّب النظام القرص بشكل عادي مرة أخرى.</translation>
    </message>
    <message>
        <source>De vorige zoekopdracht is geannuleerd.</source>
        <translation>أُلغي البحث السابق.</translation>
    </message>
    <message>
        <source>Hervat vanaf checkpoint</source>
        <translation>الاستئناف من نقطة الحفظ</translation>
    </message>
</context>
<context>
    <name>app::RecoveryToolbar</name>
    <message>
        <source>Schijf veilig uitwerpen</source>
        <translation>إخراج القرص بأمان</translation>
    </message>
    <message>
        <source>Meer</source>
        <translation>المزيد</translation>
    </message>
    <message>
        <source>Scan bekijken</source>
        <translation>عرض الفحص</translation>
    </message>
    <message>
        <source>Nieuwe scan van deze schijf</source>
        <translation>فحص جديد لهذا القرص</translation>
    </message>
    <message>
        <source>Kies een hele opname van dezelfde camera…</source>
        <translation>اختر تسجيلًا كاملًا من الكاميرا نفسها…</translation>
    </message>
    <message>
        <source>Exporteer diagnostiek…</source>
        <translation>تصدير بيانات التشخيص…</translation>
    </message>
    <message>
        <source>Scan verwijderen…</source>
        <translation>حذف الفحص…</translation>
    </message>
    <message>
        <source>Meer knoppen</source>
        <translation>مزيد من الأزرار</translation>
    </message>
</context>
<context>
    <name>app::ErrorAlert</name>
    <message>
        <source>Onbekende fout</source>
        <translation>خطأ غير معروف</translation>
    </message>
    <message>
        <source>Reelkeep</source>
        <translation>Reelkeep</translation>
    </message>
    <message>
        <source>Sluiten</source>
        <translation>إغلاق</translation>
    </message>
</context>
<context>
    <name>app::NewJobView</name>
    <message>
        <source>Video herstellen</source>
        <translation>استعادة الفيديو</translation>
    </message>
    <message>
        <source>Kies een fysiek aangesloten schijf, beschadigd BRAW-bestand of forensische schijfimage. Reelkeep leest de bron en verzamelt bewijs voor mogelijk herstel.</source>
        <translation>اختر قرصًا متصلًا فعليًا أو ملف BRAW تالفًا أو صورة قرص جنائية. يقرأ Reelkeep المصدر ويجمع الأدلة لاستعادة محتملة.</translation>
    </message>
    <message>
        <source>Kies bron</source>
        <translation>اختر المصدر</translation>
    </message>
    <message>
        <source>Bekijk vondsten</source>
        <translation>مراجعة النتائج</translation>
    </message>
    <message>
        <source>Herstel</source>
        <translation>استعادة</translation>
    </message>
    <message>
        <source>Bron</source>
        <translation>المصدر</translation>
    </message>
    <message>
        <source>Wat wil je scannen?</source>
        <translation>ما الذي تريد فحصه؟</translation>
    </message>
    <message>
        <source>Optioneel: gezonde BRAW-referentievideo</source>
        <translation>اختياري: فيديو BRAW مرجعي سليم</translation>
    </message>
    <message>
        <source>Gezonde BRAW-referentie</source>
        <translation>مرجع BRAW سليم</translation>
    </message>
    <message>
        <source>De gekozen bron wordt nooit gewijzigd.</source>
        <translation>لا يُغيَّر المصدر المختار أبدًا.</translation>
    </message>
    <message>
        <source>Wis keuze</source>
        <translation>مسح الاختيار</translation>
    </message>
    <message>
        <source>Start veilige scan</source>
        <translation>بدء فحص آمن</translation>
    </message>
    <message>
        <source>Scan bron</source>
        <translation>فحص المصدر</translation>
    </message>
</context>
<context>
    <name>app::RootView</name>
    <message>
        <source>Vernieuw</source>
        <translation>تحديث</translation>
    </message>
    <message>
        <source>Job niet gevonden</source>
        <translation>لم يُعثر على المهمة</translation>
    </message>
</context>
<context>
    <name>app::SidebarListModel</name>
    <message>
        <source>Nieuwe diagnose</source>
        <translation>تشخيص جديد</translation>
    </message>
    <message>
        <source>Jobs</source>
        <translation>المهام</translation>
    </message>
</context>
<context>
    <name>app::SimpleRecoveryView</name>
    <message>
        <source>Stap 1 · Zoeken</source>
        <translation>الخطوة 1 · البحث</translation>
    </message>
    <message>
        <source>Vind je reelkeep terug.</source>
        <translation>استعد لقطاتك.</translation>
    </message>
    <message>
        <source>Begin met de schijf waarop je beelden stonden. Reelkeep leest de bron en bewaart alle resultaten afzonderlijk.</source>
        <translation>ابدأ بالقرص الذي كانت عليه لقطاتك. يقرأ Reelkeep المصدر ويحفظ كل نتيجة على حدة.</translation>
    </message>
    <message>
        <source>Stap 3 · Terughalen</source>
        <translation>الخطوة 3 · الاستعادة</translation>
    </message>
    <message>
        <source>Je selectie wordt veilig opgeslagen.</source>
        <translation>يجري حفظ اختيارك بأمان.</translation>
    </message>
    <message>
        <source>Reelkeep leest, bouwt op en controleert elke uitvoer. De bron blijft ongewijzigd.</source>
        <translation>يقرأ Reelkeep كل مخرج ويعيد بناءه ويتحقق منه. يبقى المصدر دون تغيير.</translation>
    </message>
    <message>
        <source>Stap 3 · Teruggehaald</source>
        <translation>الخطوة 3 · تمت الاستعادة</translation>
    </message>
    <message>
        <source>Opgeslagen in %@. Je schijf is alleen gelezen.</source>
        <translation>حُفظ في %@. قُرئ قرصك فقط.</translation>
    </message>
    <message>
        <source>Bekijk per bestand wat is opgeslagen en gecontroleerd. Controleer belangrijke opnamen ook volledig in je montageprogramma.</source>
        <translation>اطّلع لكل ملف على ما حُفظ وتم التحقق منه. تحقق أيضًا من التسجيلات المهمة كاملة في برنامج المونتاج.</translation>
    </message>
    <message>
        <source>Reelkeep</source>
        <translation>Reelkeep</translation>
    </message>
    <message>
        <source>Uitgeworpen. Je kunt de kabel losmaken.</source>
        <translation>تم الإخراج. يمكنك فصل الكبل.</translation>
    </message>
    <message>
        <source>Voortgang nog niet op schijf bewaard</source>
        <translation>لم يُحفظ التقدم على القرص بعد</translation>
    </message>
    <message>
        <source>Kies werkmap…</source>
        <translation>اختر مجلد العمل…</translation>
    </message>
    <message>
        <source>Deze scan verwijderen?</source>
        <translation>حذف هذا الفحص؟</translation>
    </message>
    <message>
        <source>De gevonden video's, voorbeelden en stukken van deze scan worden van deze computer verwijderd. Je schijf wordt niet gewijzigd; je kunt hem later opnieuw scannen.</source>
        <translation>تُحذف مقاطع الفيديو والمعاينات والأجزاء التي وجدها هذا الفحص من هذا الحاسوب. لا يتغير قرصك؛ يمكنك فحصه مرة أخرى لاحقًا.</translation>
    </message>
    <message>
        <source>Scan verwijderen</source>
        <translation>حذف الفحص</translation>
    </message>
    <message>
        <source>Annuleer</source>
        <translation>إلغاء</translation>
    </message>
</context>
</TS>
