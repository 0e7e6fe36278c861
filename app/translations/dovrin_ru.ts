<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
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
</TS>
