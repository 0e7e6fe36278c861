<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>app</name>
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
</TS>
