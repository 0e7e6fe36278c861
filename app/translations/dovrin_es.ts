<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>app</name>
    <message>
        <source>Deze delen konden voor deze scan niet worden gecontroleerd. Je scan blijft bewaard.</source>
        <translation>No se han podido comprobar estas partes para este escaneo. Tu escaneo se conserva.</translation>
    </message>
    <message>
        <source>Een preview ontbreekt of is veranderd. Je scan blijft bewaard.</source>
        <translation>Falta una vista previa o ha cambiado. Tu escaneo se conserva.</translation>
    </message>
    <message>
        <source>Kies minstens één beschikbaar deel.</source>
        <translation>Elige al menos una parte disponible.</translation>
    </message>
    <message>
        <source>Gerepareerd: %@ van %@ beelden opgevuld met beelden ernaast</source>
        <translation>Reparado: %@ de %@ fotogramas rellenados con fotogramas contiguos</translation>
    </message>
    <message>
        <source>Gerepareerd: %@ van %@ beelden opgevuld met beelden ernaast (%@%% van het beeld)</source>
        <translation>Reparado: %@ de %@ fotogramas rellenados con fotogramas contiguos (%@%% de la imagen)</translation>
    </message>
    <message>
        <source>Gerepareerd: %@ van %@ beelden opgevuld met beelden ernaast (minder dan 1%% van het beeld)</source>
        <translation>Reparado: %@ de %@ fotogramas rellenados con fotogramas contiguos (menos del 1%% de la imagen)</translation>
    </message>
    <message>
        <source>%@ beeld laat nog schade zien</source>
        <translation>%@ fotograma aún muestra daños</translation>
    </message>
    <message>
        <source>%@ beelden laten nog schade zien</source>
        <translation>%@ fotogramas aún muestran daños</translation>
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
        <translation>Recuperar grabaciones de tarjetas y discos</translation>
    </message>
    <message>
        <source>Kies een schijf of schijfkopie om te beginnen.</source>
        <translation>Elija un disco o una imagen de disco para empezar.</translation>
    </message>
    <message>
        <source>Versie %@</source>
        <translation>Versión %@</translation>
    </message>
</context>
</TS>
