<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>app</name>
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
