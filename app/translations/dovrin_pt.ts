<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt">
<context>
    <name>app</name>
    <message>
        <source>De opgeslagen bestandsmachtigingen zijn onverwacht groot.</source>
        <translation>As permissões de arquivo salvas são inesperadamente grandes.</translation>
    </message>
    <message>
        <source>De limiet voor opgeslagen bestandsmachtigingen is bereikt.</source>
        <translation>O limite de permissões de arquivo salvas foi atingido.</translation>
    </message>
    <message>
        <source>Een macOS-bestandsmachtiging is onverwacht groot.</source>
        <translation>Uma permissão de arquivo é inesperadamente grande.</translation>
    </message>
</context>
<context>
    <name>app::EngineClientError</name>
    <message>
        <source>De engine-manifest ontbreekt: %@</source>
        <translation>O manifesto do motor está em falta: %@</translation>
    </message>
    <message>
        <source>De engine-manifest is ongeldig: %@</source>
        <translation>O manifesto do motor é inválido: %@</translation>
    </message>
    <message>
        <source>De engine-hash wijkt af (verwacht %@, gevonden %@).</source>
        <translation>O hash do motor difere (esperado %@, encontrado %@).</translation>
    </message>
    <message>
        <source>De SDK-helper-hash wijkt af (verwacht %@, gevonden %@).</source>
        <translation>O hash do auxiliar do SDK difere (esperado %@, encontrado %@).</translation>
    </message>
    <message>
        <source>De rapport-hash wijkt af (verwacht %@, gevonden %@).</source>
        <translation>O hash do relatório difere (esperado %@, encontrado %@).</translation>
    </message>
    <message>
        <source>Engine-opdracht mislukt (status %@): %@</source>
        <translation>O comando do motor falhou (estado %@): %@</translation>
    </message>
    <message>
        <source>Reelkeep kon een eigen tussenresultaat niet lezen. Probeer het opnieuw. Lukt het weer niet, exporteer dan de diagnostiek en stuur die naar support.</source>
        <translation>O Reelkeep não conseguiu ler um dos seus próprios resultados intermédios. Tente novamente. Se voltar a falhar, exporte os diagnósticos e envie-os ao suporte.</translation>
    </message>
    <message>
        <source>De gecontroleerde dovrin-engine is niet gevonden. Bouw eerst de release-engine.</source>
        <translation>O motor dovrin verificado não foi encontrado. Compile primeiro o motor de versão final.</translation>
    </message>
    <message>
        <source>De gecontroleerde Blackmagic RAW SDK-helper is niet gevonden.</source>
        <translation>O auxiliar verificado do SDK Blackmagic RAW não foi encontrado.</translation>
    </message>
    <message>
        <source>De engine gaf meer JSON-uitvoer dan de GUI veilig accepteert.</source>
        <translation>O motor produziu mais saída JSON do que a interface consegue aceitar com segurança.</translation>
    </message>
    <message>
        <source>Deze job draait al vanuit de applicatie.</source>
        <translation>Esta tarefa já está a ser executada a partir da aplicação.</translation>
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
        <translation>Recuperar gravações de cartões e discos</translation>
    </message>
    <message>
        <source>Kies een schijf of schijfkopie om te beginnen.</source>
        <translation>Escolha um disco ou uma imagem de disco para começar.</translation>
    </message>
    <message>
        <source>Versie %@</source>
        <translation>Versão %@</translation>
    </message>
</context>
<context>
    <name>app::ReelkeepDiagnostic</name>
    <message>
        <source>Technische details</source>
        <translation>Detalhes técnicos</translation>
    </message>
    <message>
        <source>Kopieer details</source>
        <translation>Copiar detalhes</translation>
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
