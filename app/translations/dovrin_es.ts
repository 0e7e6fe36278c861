<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>app</name>
    <message>
        <source>De opgeslagen bestandsmachtigingen zijn onverwacht groot.</source>
        <translation>Los permisos de archivo guardados son inesperadamente grandes.</translation>
    </message>
    <message>
        <source>De limiet voor opgeslagen bestandsmachtigingen is bereikt.</source>
        <translation>Se ha alcanzado el límite de permisos de archivo guardados.</translation>
    </message>
    <message>
        <source>Een macOS-bestandsmachtiging is onverwacht groot.</source>
        <translation>Un permiso de archivo es inesperadamente grande.</translation>
    </message>
</context>
<context>
    <name>app::EngineClientError</name>
    <message>
        <source>De engine-manifest ontbreekt: %@</source>
        <translation>Falta el manifiesto del motor: %@</translation>
    </message>
    <message>
        <source>De engine-manifest is ongeldig: %@</source>
        <translation>El manifiesto del motor no es válido: %@</translation>
    </message>
    <message>
        <source>De engine-hash wijkt af (verwacht %@, gevonden %@).</source>
        <translation>El hash del motor no coincide (esperado %@, encontrado %@).</translation>
    </message>
    <message>
        <source>De SDK-helper-hash wijkt af (verwacht %@, gevonden %@).</source>
        <translation>El hash del asistente del SDK no coincide (esperado %@, encontrado %@).</translation>
    </message>
    <message>
        <source>De rapport-hash wijkt af (verwacht %@, gevonden %@).</source>
        <translation>El hash del informe no coincide (esperado %@, encontrado %@).</translation>
    </message>
    <message>
        <source>Engine-opdracht mislukt (status %@): %@</source>
        <translation>Falló la orden del motor (estado %@): %@</translation>
    </message>
    <message>
        <source>Reelkeep kon een eigen tussenresultaat niet lezen. Probeer het opnieuw. Lukt het weer niet, exporteer dan de diagnostiek en stuur die naar support.</source>
        <translation>Reelkeep no pudo leer uno de sus propios resultados intermedios. Inténtalo de nuevo. Si vuelve a fallar, exporta los diagnósticos y envíalos a soporte.</translation>
    </message>
    <message>
        <source>De gecontroleerde dovrin-engine is niet gevonden. Bouw eerst de release-engine.</source>
        <translation>No se encontró el motor dovrin verificado. Compila primero el motor de versión final.</translation>
    </message>
    <message>
        <source>De gecontroleerde Blackmagic RAW SDK-helper is niet gevonden.</source>
        <translation>No se encontró el asistente verificado del SDK de Blackmagic RAW.</translation>
    </message>
    <message>
        <source>De engine gaf meer JSON-uitvoer dan de GUI veilig accepteert.</source>
        <translation>El motor produjo más salida JSON de la que la interfaz puede aceptar con seguridad.</translation>
    </message>
    <message>
        <source>Deze job draait al vanuit de applicatie.</source>
        <translation>Esta tarea ya se está ejecutando desde la aplicación.</translation>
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
<context>
    <name>app::ReelkeepDiagnostic</name>
    <message>
        <source>Technische details</source>
        <translation>Detalles técnicos</translation>
    </message>
    <message>
        <source>Kopieer details</source>
        <translation>Copiar detalles</translation>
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
