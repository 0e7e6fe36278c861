<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>app</name>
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
</TS>
