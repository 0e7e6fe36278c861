<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt">
<context>
    <name>app</name>
    <message>
        <source>Deze delen konden voor deze scan niet worden gecontroleerd. Je scan blijft bewaard.</source>
        <translation>Não foi possível verificar estas partes para esta varredura. A sua varredura fica guardada.</translation>
    </message>
    <message>
        <source>Een preview ontbreekt of is veranderd. Je scan blijft bewaard.</source>
        <translation>Uma pré-visualização está em falta ou foi alterada. A sua varredura fica guardada.</translation>
    </message>
    <message>
        <source>Kies minstens één beschikbaar deel.</source>
        <translation>Escolha pelo menos uma parte disponível.</translation>
    </message>
    <message>
        <source>Gerepareerd: %@ van %@ beelden opgevuld met beelden ernaast</source>
        <translation>Reparado: %@ de %@ fotogramas preenchidos com fotogramas vizinhos</translation>
    </message>
    <message>
        <source>Gerepareerd: %@ van %@ beelden opgevuld met beelden ernaast (%@%% van het beeld)</source>
        <translation>Reparado: %@ de %@ fotogramas preenchidos com fotogramas vizinhos (%@%% da imagem)</translation>
    </message>
    <message>
        <source>Gerepareerd: %@ van %@ beelden opgevuld met beelden ernaast (minder dan 1%% van het beeld)</source>
        <translation>Reparado: %@ de %@ fotogramas preenchidos com fotogramas vizinhos (menos de 1%% da imagem)</translation>
    </message>
    <message>
        <source>%@ beeld laat nog schade zien</source>
        <translation>%@ fotograma ainda mostra danos</translation>
    </message>
    <message>
        <source>%@ beelden laten nog schade zien</source>
        <translation>%@ fotogramas ainda mostram danos</translation>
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
</TS>
