<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>app</name>
    <message>
        <source>De opgeslagen bestandsmachtigingen zijn onverwacht groot.</source>
        <translation>أذونات الملفات المحفوظة كبيرة على نحو غير متوقع.</translation>
    </message>
    <message>
        <source>De limiet voor opgeslagen bestandsmachtigingen is bereikt.</source>
        <translation>تم بلوغ الحد الأقصى لأذونات الملفات المحفوظة.</translation>
    </message>
    <message>
        <source>Een macOS-bestandsmachtiging is onverwacht groot.</source>
        <translation>أحد أذونات الملفات كبير على نحو غير متوقع.</translation>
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
