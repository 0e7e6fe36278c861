<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_Hans">
<context>
    <name>app</name>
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
</TS>
