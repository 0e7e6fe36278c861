<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>app</name>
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
</TS>
