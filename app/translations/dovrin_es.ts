<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>app</name>
    <message>
        <source>Bestanden</source>
        <translation>Archivos</translation>
    </message>
    <message>
        <source>Zonder mapvermelding</source>
        <translation>Sin carpeta</translation>
    </message>
    <message>
        <source>Bestand %@</source>
        <translation>Archivo %@</translation>
    </message>
    <message>
        <source>%@ is niet uitgelezen: Reelkeep heeft daarvoor tijdelijk %@ vrij nodig op de systeemschijf van deze computer en er is %@ vrij. Maak daar ruimte vrij en exporteer opnieuw.</source>
        <translation>%@ no se ha leído: Reelkeep necesita temporalmente %@ libres en el disco del sistema de este ordenador y hay %@ libres. Libera espacio allí y vuelve a exportar.</translation>
    </message>
    <message>
        <source>Bestanden veilig uitlezen (%@ van %@)…</source>
        <translation>Leyendo archivos de forma segura (%@ de %@)…</translation>
    </message>
    <message>
        <source>Bestanden zonder mapvermelding uitlezen (%@ van %@)…</source>
        <translation>Leyendo archivos sin carpeta (%@ de %@)…</translation>
    </message>
    <message>
        <source>Een deel van de bestanden kon niet van de schijf worden gelezen.</source>
        <translation>Algunos archivos no se pudieron leer del disco.</translation>
    </message>
    <message>
        <source>%@ gekopieerd bestand lijkt onvolledig of beschadigd en gaat misschien niet open. Het is gekopieerd zoals het op de schijf stond.</source>
        <translation>%@ archivo copiado parece incompleto o dañado y quizá no se abra. Se ha copiado tal como estaba en el disco.</translation>
    </message>
    <message>
        <source>%@ gekopieerde bestanden lijken onvolledig of beschadigd en gaan misschien niet open. Ze zijn gekopieerd zoals ze op de schijf stonden.</source>
        <translation>%@ archivos copiados parecen incompletos o dañados y quizá no se abran. Se han copiado tal como estaban en el disco.</translation>
    </message>
    <message>
        <source>%@ bestand kon niet worden uitgelezen.</source>
        <translation>%@ archivo no se pudo leer.</translation>
    </message>
    <message>
        <source>%@ bestanden konden niet worden uitgelezen.</source>
        <translation>%@ archivos no se pudieron leer.</translation>
    </message>
    <message>
        <source>Bestanden kopiëren naar %@…</source>
        <translation>Copiando archivos a %@…</translation>
    </message>
    <message>
        <source>Controleren of %@ afspeelt…</source>
        <translation>Comprobando si %@ se reproduce…</translation>
    </message>
    <message>
        <source>%@ origineel bestand is gecontroleerd, maar het formaat kon niet worden nagekeken. Controleer het in de software van de cameramaker.</source>
        <translation>Se ha comprobado %@ archivo original, pero no se pudo verificar su formato. Compruébalo en el software del fabricante de la cámara.</translation>
    </message>
    <message>
        <source>%@ originele bestanden zijn gecontroleerd, maar hun formaat kon niet worden nagekeken. Controleer ze in de software van de cameramaker.</source>
        <translation>Se han comprobado %@ archivos originales, pero no se pudo verificar su formato. Compruébalos en el software del fabricante de la cámara.</translation>
    </message>
    <message>
        <source>Kies een map op een andere schijf voor de herstelde video's</source>
        <translation>Elige una carpeta en otro disco para los vídeos recuperados</translation>
    </message>
    <message>
        <source>Kies een map op een andere schijf. Herstelde video's mogen niet naar de beschadigde schijf worden geschreven.</source>
        <translation>Elige una carpeta en otro disco. Los vídeos recuperados no se pueden escribir en el disco dañado.</translation>
    </message>
    <message>
        <source>Bestandenlijst kon niet worden gemaakt: %@</source>
        <translation>No se pudo crear la lista de archivos: %@</translation>
    </message>
    <message>
        <source>De lijst met bestanden kon niet worden gemaakt. Probeer het opnieuw. Lukt het weer niet, exporteer dan de diagnostiek en stuur die naar support.</source>
        <translation>No se pudo crear la lista de archivos. Inténtalo de nuevo. Si vuelve a fallar, exporta el diagnóstico y envíalo al soporte.</translation>
    </message>
    <message>
        <source>Bestandenlijst kon niet worden gelezen: %@</source>
        <translation>No se pudo leer la lista de archivos: %@</translation>
    </message>
    <message>
        <source>Het bestandenrapport ontbreekt. Probeer de bestandenlijst opnieuw te laden.</source>
        <translation>Falta el informe de archivos. Intenta cargar de nuevo la lista de archivos.</translation>
    </message>
    <message>
        <source>Zoeken naar bestanden waarvan de naam weg is, is mislukt. Probeer het opnieuw. Lukt het weer niet, exporteer dan de diagnostiek en stuur die naar support.</source>
        <translation>La búsqueda de archivos cuyo nombre se ha perdido ha fallado. Inténtalo de nuevo. Si vuelve a fallar, exporta el diagnóstico y envíalo al soporte.</translation>
    </message>
    <message>
        <source>Zoekstatus kon niet worden gelezen: %@</source>
        <translation>No se pudo leer el estado de la búsqueda: %@</translation>
    </message>
    <message>
        <source>Zoeken zonder mapvermelding kon niet starten: %@</source>
        <translation>No se pudo iniciar la búsqueda de archivos sin entrada de carpeta: %@</translation>
    </message>
    <message>
        <source>Het zoekrapport ontbreekt. Probeer het resultaat opnieuw te laden.</source>
        <translation>Falta el informe de búsqueda. Intenta cargar de nuevo el resultado.</translation>
    </message>
    <message>
        <source>Zoekresultaat kon niet worden gelezen: %@</source>
        <translation>No se pudo leer el resultado de la búsqueda: %@</translation>
    </message>
    <message>
        <source>Aangemaakt</source>
        <translation>Creado</translation>
    </message>
    <message>
        <source>In wachtrij</source>
        <translation>En cola</translation>
    </message>
    <message>
        <source>Bezig</source>
        <translation>En curso</translation>
    </message>
    <message>
        <source>Gepauzeerd</source>
        <translation>En pausa</translation>
    </message>
    <message>
        <source>Voltooid</source>
        <translation>Completado</translation>
    </message>
    <message>
        <source>Geannuleerd</source>
        <translation>Cancelado</translation>
    </message>
    <message>
        <source>Mislukt</source>
        <translation>Fallido</translation>
    </message>
    <message>
        <source>Voorbereiden</source>
        <translation>Preparando</translation>
    </message>
    <message>
        <source>Media scannen</source>
        <translation>Analizando medios</translation>
    </message>
    <message>
        <source>Structuur analyseren</source>
        <translation>Analizando estructura</translation>
    </message>
    <message>
        <source>Bron opnieuw verifiëren</source>
        <translation>Verificando de nuevo el origen</translation>
    </message>
    <message>
        <source>Kandidaten beoordelen</source>
        <translation>Evaluando candidatos</translation>
    </message>
    <message>
        <source>Previewbewijs voorbereiden</source>
        <translation>Preparando pruebas de vista previa</translation>
    </message>
    <message>
        <source>Eindcontrole bron</source>
        <translation>Comprobación final del origen</translation>
    </message>
    <message>
        <source>Rapport publiceren</source>
        <translation>Publicando informe</translation>
    </message>
    <message>
        <source>Afgerond</source>
        <translation>Finalizado</translation>
    </message>
    <message>
        <source>Schijf of bestand scannen</source>
        <translation>Analizando disco o archivo</translation>
    </message>
    <message>
        <source>Gevonden video beoordelen</source>
        <translation>Revisar el vídeo encontrado</translation>
    </message>
    <message>
        <source>Videoframes veilig verzamelen</source>
        <translation>Recopilando fotogramas de forma segura</translation>
    </message>
    <message>
        <source>Nieuwe BRAW opbouwen</source>
        <translation>Creando un nuevo BRAW</translation>
    </message>
    <message>
        <source>Herstel technisch valideren</source>
        <translation>Validando técnicamente la recuperación</translation>
    </message>
    <message>
        <source>Watermerkpreview maken</source>
        <translation>Creando vista previa con marca de agua</translation>
    </message>
    <message>
        <source>Herstel gereed</source>
        <translation>Recuperación lista</translation>
    </message>
    <message>
        <source>Herstel afgewezen door eindcontrole</source>
        <translation>Recuperación rechazada en la comprobación final</translation>
    </message>
    <message>
        <source>Workflow mislukt</source>
        <translation>El flujo de trabajo falló</translation>
    </message>
    <message>
        <source>De opgeslagen bestandsmachtigingen zijn onverwacht groot.</source>
        <translation>Los permisos de archivo guardados son inesperadamente grandes.</translation>
    </message>
    <message>
        <source>De limiet voor opgeslagen bestandsmachtigingen is bereikt.</source>
        <translation>Se ha alcanzado el límite de permisos de archivo guardados.</translation>
    </message>
    <message>
        <source>Een bestandsmachtiging is onverwacht groot.</source>
        <translation>Un permiso de archivo es inesperadamente grande.</translation>
    </message>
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
    <message>
        <source>Automatisch herstel stopte veilig tijdens: %@.</source>
        <translation>La restauración automática se detuvo de forma segura durante: %@.</translation>
    </message>
    <message>
        <source>De engine gaf geen veilig read-only schijfdetectiecontract terug. Er wordt niets geopend.</source>
        <translation>El motor no devolvió un contrato seguro de detección de discos en solo lectura. No se abre nada.</translation>
    </message>
    <message>
        <source>Bevestig dat deze stap exacte framebytes schrijft, maar nog geen speelbare BRAW maakt.</source>
        <translation>Confirma que este paso escribe bytes de fotogramas exactos, pero aún no crea un BRAW reproducible.</translation>
    </message>
    <message>
        <source>Kies een complete, niet-overlappende videogroep uit de afgeronde diagnose.</source>
        <translation>Elige un grupo de vídeo completo y sin solapamientos del diagnóstico terminado.</translation>
    </message>
    <message>
        <source>De extractieresultaten voldeden niet aan de verplichte veiligheidsstatus.</source>
        <translation>Los resultados de la extracción no cumplieron el estado de seguridad obligatorio.</translation>
    </message>
    <message>
        <source>Bevestig eerst dat de nieuwe BRAW bewust geen audio bevat.</source>
        <translation>Confirma primero que el nuevo BRAW no contiene audio a propósito.</translation>
    </message>
    <message>
        <source>Maak eerst het exact gevalideerde framepakket voor deze groep.</source>
        <translation>Crea primero el paquete de fotogramas validado exactamente para este grupo.</translation>
    </message>
    <message>
        <source>Kies een gezond, compatibel BRAW-profiel voor containersynthese.</source>
        <translation>Elige un perfil BRAW sano y compatible para la síntesis del contenedor.</translation>
    </message>
    <message>
        <source>De synthese-uitkomst voldeed niet aan de verplichte container-, index- of veiligheidscontroles.</source>
        <translation>El resultado de la síntesis no superó las comprobaciones obligatorias de contenedor, índice o seguridad.</translation>
    </message>
    <message>
        <source>Bevestig eerst de read-only SDK-decode van maximaal drie controleframes.</source>
        <translation>Confirma primero la decodificación SDK de solo lectura de un máximo de tres fotogramas de control.</translation>
    </message>
    <message>
        <source>Bouw en valideer eerst de video-only BRAW-container.</source>
        <translation>Construye y valida primero el contenedor BRAW solo de vídeo.</translation>
    </message>
    <message>
        <source>De SDK-validatie-uitkomst voldeed niet aan de verplichte veiligheidscontroles.</source>
        <translation>El resultado de la validación SDK no superó las comprobaciones de seguridad obligatorias.</translation>
    </message>
    <message>
        <source>De herstelde BRAW is niet vrijgegeven omdat de officiële SDK-eindcontrole faalde.</source>
        <translation>El BRAW recuperado no se ha liberado porque falló la comprobación final oficial del SDK.</translation>
    </message>
    <message>
        <source>Een watermerkpreview kan pas worden gemaakt nadat de herstelde BRAW de officiële SDK-controle heeft doorstaan.</source>
        <translation>Solo se puede crear una vista previa con marca de agua después de que el BRAW recuperado haya superado la comprobación oficial del SDK.</translation>
    </message>
    <message>
        <source>De preview-uitkomst voldeed niet aan de verplichte hash-, watermerk- of alleen-lezencontroles.</source>
        <translation>El resultado de la vista previa no superó las comprobaciones obligatorias de hash, marca de agua o solo lectura.</translation>
    </message>
    <message>
        <source>Het fysieke extractiebewijs, de vaste staginglocatie of de SHA-256 kwam niet meer exact overeen.</source>
        <translation>La prueba de extracción física, la ubicación fija de preparación o el SHA-256 ya no coincidía exactamente.</translation>
    </message>
    <message>
        <source>Deze schijf komt niet meer overeen met de vorige scan. Start een nieuwe scan om verder te gaan. Je oude resultaten blijven bewaard.</source>
        <translation>Este disco ya no coincide con el escaneo anterior. Inicia un nuevo escaneo para continuar. Tus resultados anteriores se conservan.</translation>
    </message>
    <message>
        <source>Het audio-profiel van de gezonde referentie voldeed niet aan het read-only veiligheidscontract.</source>
        <translation>El perfil de audio de la referencia sana no cumplió el contrato de seguridad de solo lectura.</translation>
    </message>
    <message>
        <source>De schijf veranderde tijdens de veiligheidscontrole. Sluit hem opnieuw aan en probeer nogmaals.</source>
        <translation>El disco cambió durante la comprobación de seguridad. Vuelve a conectarlo e inténtalo de nuevo.</translation>
    </message>
    <message>
        <source>De schijf kon niet veilig worden ontkoppeld. Sluit vensters van je bestandsbeheer en apps die de schijf gebruiken en probeer opnieuw.</source>
        <translation>No se pudo desmontar el disco de forma segura. Cierra las ventanas del gestor de archivos y las apps que usan el disco e inténtalo de nuevo.</translation>
    </message>
    <message>
        <source>Er draait al een scan voor deze schijf.</source>
        <translation>Ya hay un escaneo en curso para este disco.</translation>
    </message>
    <message>
        <source>De beveiligde opslag voor het scanrapport kon niet worden voorbereid.</source>
        <translation>No se pudo preparar el almacenamiento protegido para el informe del escaneo.</translation>
    </message>
    <message>
        <source>De installatiecontrole van Reelkeep mislukte. Installeer de nieuwste app-build opnieuw.</source>
        <translation>Falló la comprobación de la instalación de Reelkeep. Vuelve a instalar la última versión de la app.</translation>
    </message>
    <message>
        <source>De veilige fysieke scan kon niet worden gestart.</source>
        <translation>No se pudo iniciar el escaneo físico seguro.</translation>
    </message>
    <message>
        <source>De systeemhelper is geregistreerd en ingeschakeld.</source>
        <translation>El asistente del sistema está registrado y activado.</translation>
    </message>
    <message>
        <source>De systeemhelper kon nog niet worden geactiveerd.</source>
        <translation>El asistente del sistema todavía no se ha podido activar.</translation>
    </message>
    <message>
        <source>Detectie mislukt: %@</source>
        <translation>La detección falló: %@</translation>
    </message>
    <message>
        <source>Schijfdetectie is mislukt: %@</source>
        <translation>La detección de discos falló: %@</translation>
    </message>
    <message>
        <source>Detectie geslaagd: %@ externe fysieke schijf gevonden.</source>
        <translation>Detección correcta: se encontró %@ disco físico externo.</translation>
    </message>
    <message>
        <source>Schijfcontrole is mislukt: %@</source>
        <translation>La comprobación del disco falló: %@</translation>
    </message>
    <message>
        <source>%@ is veilig ontdekt en automatisch geselecteerd; er zijn geen mediabytes geopend.</source>
        <translation>%@ se detectó de forma segura y se seleccionó automáticamente; no se abrió ningún byte de medios.</translation>
    </message>
    <message>
        <source>%@ is veilig ontdekt; kies hem hieronder als je hem wilt scannen. Er zijn geen mediabytes geopend.</source>
        <translation>%@ se detectó de forma segura; elígelo abajo si quieres escanearlo. No se abrió ningún byte de medios.</translation>
    </message>
    <message>
        <source>Detectie geslaagd: %@ externe fysieke schijven gevonden.</source>
        <translation>Detección correcta: se encontraron %@ discos físicos externos.</translation>
    </message>
    <message>
        <source>%@ externe fysieke schijven veilig ontdekt; kies hieronder de juiste schijf. Er zijn geen mediabytes geopend.</source>
        <translation>%@ discos físicos externos detectados de forma segura; elige abajo el disco correcto. No se abrió ningún byte de medios.</translation>
    </message>
    <message>
        <source>%@ geselecteerd op basis van een stabiele schijfidentiteit.</source>
        <translation>%@ seleccionado según una identidad de disco estable.</translation>
    </message>
    <message>
        <source>Kies eerst een fysieke schijf.</source>
        <translation>Elige primero un disco físico.</translation>
    </message>
    <message>
        <source>De root-helper heeft de fysieke schijf uitsluitend-lezen geopend en direct weer gesloten; er zijn nul mediabytes gelezen en nul bronwrites uitgevoerd.</source>
        <translation>El asistente root abrió el disco físico en solo lectura y lo volvió a cerrar enseguida; se leyeron cero bytes de medios y se hicieron cero escrituras en el origen.</translation>
    </message>
    <message>
        <source>Schijf is ontkoppeld en klaar voor een toekomstige read-only helper-scan.</source>
        <translation>El disco está desmontado y listo para un futuro escaneo de solo lectura del asistente.</translation>
    </message>
    <message>
        <source>Schijf klopt, maar is nog gekoppeld. De toekomstige helper ontkoppelt hem vlak voor de scan.</source>
        <translation>El disco coincide, pero sigue montado. El asistente lo desmontará justo antes del escaneo.</translation>
    </message>
    <message>
        <source>De geselecteerde schijf is niet meer aangesloten.</source>
        <translation>El disco seleccionado ya no está conectado.</translation>
    </message>
    <message>
        <source>De schijf is veilig gecontroleerd, maar nog niet klaar voor direct openen.</source>
        <translation>El disco se comprobó de forma segura, pero aún no está listo para abrirse directamente.</translation>
    </message>
    <message>
        <source>De schijf kon niet worden beschermd. Koppel hem niet aan in je bestandsbeheer.</source>
        <translation>No se pudo proteger el disco. No lo montes en el gestor de archivos.</translation>
    </message>
    <message>
        <source>Een volume op deze schijf is in gebruik en kon niet alleen-lezen worden gemaakt. Sluit bestanden en vensters van deze schijf en kies Vernieuw.</source>
        <translation>Un volumen de este disco está en uso y no se pudo dejar en solo lectura. Cierra los archivos y ventanas de este disco y elige Actualizar.</translation>
    </message>
    <message>
        <source>Deze schijf heeft geen herkenbaar volume. Koppel hem niet aan in je bestandsbeheer; Reelkeep leest hem rechtstreeks.</source>
        <translation>Este disco no tiene ningún volumen reconocible. No lo montes en el gestor de archivos; Reelkeep lo lee directamente.</translation>
    </message>
    <message>
        <source>Een benodigd blok voor deze video is veranderd sinds de scan. Deze video is niet uitgelezen. Je kunt andere video's proberen; de scan blijft bewaard.</source>
        <translation>Un bloque que necesita este vídeo ha cambiado desde el escaneo. Este vídeo no se ha leído. Puedes probar otros vídeos; el escaneo se conserva.</translation>
    </message>
    <message>
        <source>De opgeslagen blokcontrole is onvolledig of ongeldig. Start een nieuwe scan om deze video veilig uit te lezen; de oude scan blijft bewaard.</source>
        <translation>La comprobación de bloques guardada está incompleta o no es válida. Inicia un nuevo escaneo para leer este vídeo con seguridad; el escaneo anterior se conserva.</translation>
    </message>
    <message>
        <source>Automatisch voorbeeld uitgesteld: de schijfsessie is onderbroken. Er is geen nieuwe volledige schijfcontrole gestart.</source>
        <translation>Vista previa automática aplazada: la sesión del disco se ha interrumpido. No se ha iniciado una nueva comprobación completa del disco.</translation>
    </message>
    <message>
        <source>Het oude scanrapport bevat onvoldoende gegevens voor een begrensd voorbeeld. De scan blijft behouden.</source>
        <translation>El informe de escaneo antiguo no contiene datos suficientes para una vista previa limitada. El escaneo se conserva.</translation>
    </message>
    <message>
        <source>De bron is niet bereikbaar. Sluit dezelfde schijf opnieuw aan en probeer nogmaals; de scan is behouden.</source>
        <translation>No se puede acceder al origen. Vuelve a conectar el mismo disco e inténtalo de nuevo; el escaneo se conserva.</translation>
    </message>
    <message>
        <source>De systeemhelper heeft geen toegang tot de bron. Controleer de systeemtoegang en probeer opnieuw.</source>
        <translation>El asistente del sistema no tiene acceso al origen. Comprueba el acceso del sistema e inténtalo de nuevo.</translation>
    </message>
    <message>
        <source>Er is onvoldoende tijdelijke opslagruimte. Maak ruimte vrij op de werkschijf en probeer opnieuw.</source>
        <translation>No hay suficiente espacio de almacenamiento temporal. Libera espacio en el disco de trabajo e inténtalo de nuevo.</translation>
    </message>
    <message>
        <source>Het scancheckpoint kan niet worden gelezen met deze engine. Werk de app en systeemhelper samen bij; de scan is behouden.</source>
        <translation>Este motor no puede leer el punto de control del escaneo. Actualiza la app y el asistente del sistema a la vez; el escaneo se conserva.</translation>
    </message>
    <message>
        <source>De opnieuw aangesloten bron kon niet worden bevestigd. Controleer of dezelfde schijf is aangesloten en probeer opnieuw; de scan is behouden.</source>
        <translation>No se ha podido confirmar el origen reconectado. Comprueba que está conectado el mismo disco e inténtalo de nuevo; el escaneo se conserva.</translation>
    </message>
    <message>
        <source>Deze scan heeft zijn grens voor mogelijke beelden bereikt. De resultaten zijn bewaard, maar de voorbereiding kan dit onvolledige rapport niet gebruiken. Opnieuw voorbereiden lost dit niet op.</source>
        <translation>Este escaneo ha alcanzado su límite de fotogramas posibles. Los resultados se conservan, pero la preparación no puede usar este informe incompleto. Volver a preparar no lo soluciona.</translation>
    </message>
    <message>
        <source>De herstelcatalogus kon niet worden opgebouwd uit het scanrapport.</source>
        <translation>No se ha podido crear el catálogo de recuperación a partir del informe de escaneo.</translation>
    </message>
    <message>
        <source>Het extractierapport ontbreekt of kan niet worden gelezen.</source>
        <translation>El informe de extracción falta o no se puede leer.</translation>
    </message>
    <message>
        <source>De tijdelijke voorbeeldbestanden konden niet aan de app worden overgedragen.</source>
        <translation>No se han podido entregar los archivos temporales de vista previa a la app.</translation>
    </message>
    <message>
        <source>De systeemhelper heeft het extractierapport of de tijdelijke bestanden afgekeurd.</source>
        <translation>El asistente del sistema ha rechazado el informe de extracción o los archivos temporales.</translation>
    </message>
    <message>
        <source>De scanengine kon de geselecteerde beelden niet uitlezen of valideren.</source>
        <translation>El motor de escaneo no ha podido leer ni validar los fotogramas seleccionados.</translation>
    </message>
    <message>
        <source>De systeemhelper kon de extractie niet starten.</source>
        <translation>El asistente del sistema no ha podido iniciar la extracción.</translation>
    </message>
    <message>
        <source>De extractie is niet voltooid. De bron is niet gewijzigd.</source>
        <translation>La extracción no se ha completado. El origen no se ha modificado.</translation>
    </message>
    <message>
        <source>Schijfsessie beveiligen; even wachten tot het systeem de schijf vrijgeeft…</source>
        <translation>Protegiendo la sesión del disco; esperando a que el sistema libere el disco…</translation>
    </message>
    <message>
        <source>Herstelcatalogus opbouwen uit het scanrapport…</source>
        <translation>Creando el catálogo de recuperación a partir del informe de escaneo…</translation>
    </message>
    <message>
        <source>Schijf controleren. Volgende voorbeelden gebruiken deze controle zolang de schijfsessie geldig blijft.</source>
        <translation>Comprobando el disco. Las siguientes vistas previas usarán esta comprobación mientras la sesión del disco siga siendo válida.</translation>
    </message>
    <message>
        <source>Bewaard scanrapport controleren…</source>
        <translation>Comprobando el informe de escaneo guardado…</translation>
    </message>
    <message>
        <source>Bewaard scanrapport lezen…</source>
        <translation>Leyendo el informe de escaneo guardado…</translation>
    </message>
    <message>
        <source>Gevonden videogegevens indexeren…</source>
        <translation>Indexando los datos de vídeo encontrados…</translation>
    </message>
    <message>
        <source>Alleen de benodigde videoblokken controleren en beelden lezen…</source>
        <translation>Comprobando solo los bloques de vídeo necesarios y leyendo fotogramas…</translation>
    </message>
    <message>
        <source>Extractie voorbereiden…</source>
        <translation>Preparando la extracción…</translation>
    </message>
    <message>
        <source>De schijf komt niet meer overeen met de opgeslagen scan waarop deze zoekactie voortbouwde. Die oude scan blijft bewaard, maar kan niet worden uitgebreid. Start een nieuwe scan van deze schijf.</source>
        <translation>El disco ya no coincide con el escaneo guardado en el que se basaba esta búsqueda. Ese escaneo anterior se conserva, pero no se puede ampliar. Inicia un nuevo escaneo de este disco.</translation>
    </message>
    <message>
        <source>De verbinding met de schijf is weggevallen. Sluit dezelfde schijf opnieuw aan en hervat; het gelezen deel blijft bewaard.</source>
        <translation>Se ha perdido la conexión con el disco. Vuelve a conectar el mismo disco y reanuda; la parte ya leída se conserva.</translation>
    </message>
    <message>
        <source>Er is te weinig vrije ruimte op de interne schijf. Maak ruimte vrij en hervat.</source>
        <translation>No hay suficiente espacio libre en el disco interno. Libera espacio y reanuda.</translation>
    </message>
    <message>
        <source>De systeemhelper heeft geen toegang tot de schijf. Controleer de systeemtoegang en probeer opnieuw.</source>
        <translation>El asistente del sistema no tiene acceso al disco. Comprueba el acceso del sistema e inténtalo de nuevo.</translation>
    </message>
    <message>
        <source>De vorige zoekopdracht is mislukt. Probeer het opnieuw.</source>
        <translation>La búsqueda anterior ha fallado. Inténtalo de nuevo.</translation>
    </message>
    <message>
        <source>Dit referentiebestand gebruikt variabele beeldtiming die nog niet wordt ondersteund. Kies een intact BRAW-referentiebestand met constante beeldtiming van dezelfde camera.</source>
        <translation>Este archivo de referencia usa una temporización de fotogramas variable que aún no es compatible. Elige un archivo de referencia BRAW intacto con temporización constante de la misma cámara.</translation>
    </message>
    <message>
        <source>Geen intacte video met dezelfde beeldgrootte (%@ × %@) gevonden om de container van te lenen.</source>
        <translation>No se ha encontrado ningún vídeo intacto con el mismo tamaño de fotograma (%@ × %@) del que tomar prestado el contenedor.</translation>
    </message>
    <message>
        <source>Annuleren…</source>
        <translation>Cancelando…</translation>
    </message>
    <message>
        <source>%@ · %@ videogroep · %@</source>
        <translation>%@ · %@ grupo de vídeo · %@</translation>
    </message>
    <message>
        <source>%@ · %@ videogroepen · %@</source>
        <translation>%@ · %@ grupos de vídeo · %@</translation>
    </message>
    <message>
        <source>Sluit nu geen schijf aan: Reelkeep bereikt de systeemhelper niet en weet niet of een nieuwe schijf alleen-lezen wordt geopend. Een schijf die al alleen-lezen is geopend blijft dat tot je hem loskoppelt.</source>
        <translation>No conectes ningún disco ahora: Reelkeep no llega al asistente del sistema y no sabe si un disco nuevo se abrirá en solo lectura. Un disco ya abierto en solo lectura sigue así hasta que lo desconectes.</translation>
    </message>
    <message>
        <source>De systeemhelper start. Wacht even met aansluiten.</source>
        <translation>El asistente del sistema se está iniciando. Espera un momento antes de conectar.</translation>
    </message>
    <message>
        <source>Wacht even met aansluiten: Reelkeep zet het alleen-lezen openen van schijven aan.</source>
        <translation>Espera un momento antes de conectar: Reelkeep está activando la apertura de discos en solo lectura.</translation>
    </message>
    <message>
        <source>Nog geen bescherming</source>
        <translation>Aún sin protección</translation>
    </message>
    <message>
        <source>Bescherming niet bevestigd</source>
        <translation>Protección no confirmada</translation>
    </message>
    <message>
        <source>Schijf niet beschermd</source>
        <translation>Disco no protegido</translation>
    </message>
    <message>
        <source>Bron alleen-lezen</source>
        <translation>Origen en solo lectura</translation>
    </message>
    <message>
        <source>Sluit de oorspronkelijke schijf opnieuw aan.</source>
        <translation>Vuelve a conectar el disco original.</translation>
    </message>
    <message>
        <source>De doelschijf kon niet veilig worden vastgesteld.</source>
        <translation>No se pudo identificar con seguridad el disco de destino.</translation>
    </message>
    <message>
        <source>De selectie is te groot.</source>
        <translation>La selección es demasiado grande.</translation>
    </message>
    <message>
        <source>Vrije ruimte kon niet worden gecontroleerd.</source>
        <translation>No se pudo comprobar el espacio libre.</translation>
    </message>
    <message>
        <source>Naar deze schijf kan niet worden geschreven: hij is alleen-lezen geopend. Beschermt Reelkeep hem als herstelschijf, kies hem dan op het eerste scherm, kies ‘Klaar met deze schijf’ en sluit hem opnieuw aan.</source>
        <translation>No se puede escribir en este disco: está abierto solo para lectura. Si Reelkeep lo protege como disco de recuperación, elígelo en la primera pantalla, elige ‘He terminado con este disco’ y vuelve a conectarlo.</translation>
    </message>
    <message>
        <source>Kies een map op een andere schijf.</source>
        <translation>Elige una carpeta en otro disco.</translation>
    </message>
    <message>
        <source>Er is geen werkmap ingesteld, dus de uitvoermap kan niet worden gebruikt. Kies in Instellingen een werkmap.</source>
        <translation>No hay ninguna carpeta de trabajo configurada, así que no se puede usar la carpeta de salida. Elige una carpeta de trabajo en Ajustes.</translation>
    </message>
    <message>
        <source>Onvoldoende vrije ruimte op de doelschijf: %@ nodig, %@ vrij.</source>
        <translation>No hay suficiente espacio libre en el disco de destino: se necesitan %@, hay %@ libres.</translation>
    </message>
    <message>
        <source>Onvoldoende vrije ruimte op de schijf van de werkmap: %@ nodig, %@ vrij. Maak ruimte vrij of kies in Instellingen een andere werkmap.</source>
        <translation>No hay suficiente espacio libre en el disco de la carpeta de trabajo: se necesitan %@, hay %@ libres. Libera espacio o elige otra carpeta de trabajo en Ajustes.</translation>
    </message>
    <message>
        <source>Onvoldoende vrije ruimte op de systeemschijf van deze computer: Reelkeep heeft daar tijdelijk %@ nodig en er is %@ vrij. Maak ruimte vrij of exporteer minder tegelijk.</source>
        <translation>No hay suficiente espacio libre en el disco del sistema de este ordenador: Reelkeep necesita temporalmente %@ y hay %@ libres. Libera espacio o exporta menos a la vez.</translation>
    </message>
    <message>
        <source>Fysieke extractiestatus kon niet worden vernieuwd: %@</source>
        <translation>No se pudo actualizar el estado de la extracción física: %@</translation>
    </message>
    <message>
        <source>De exacte frame-extractie is klaar en gehasht. De volgende stap maakt hiervan een valide BRAW-container en preview.</source>
        <translation>La extracción exacta de fotogramas ha terminado y tiene su hash. El siguiente paso la convierte en un contenedor BRAW válido y una vista previa.</translation>
    </message>
    <message>
        <source>Fysieke extractiestatus kon niet worden gelezen: %@</source>
        <translation>No se pudo leer el estado de las extracciones físicas: %@</translation>
    </message>
    <message>
        <source>Fysieke videogroep #%@ is gekozen en kan nu uitsluitend-lezen worden geëxtraheerd.</source>
        <translation>El grupo de vídeo físico n.º %@ está elegido y ahora puede extraerse en modo de solo lectura.</translation>
    </message>
    <message>
        <source>Kies eerst één gevonden videogroep.</source>
        <translation>Elige primero uno de los grupos de vídeo encontrados.</translation>
    </message>
    <message>
        <source>Groep #%@ wordt nu opnieuw gevalideerd en exact uitgelezen. Dit bewijsbestand is nog geen afspeelbare BRAW.</source>
        <translation>El grupo n.º %@ se está validando de nuevo y leyendo con exactitud. Este archivo de evidencia aún no es un BRAW reproducible.</translation>
    </message>
    <message>
        <source>De fysieke extractie kon niet starten: %@</source>
        <translation>No se pudo iniciar la extracción física: %@</translation>
    </message>
    <message>
        <source>Fysieke scanstatus kon niet worden vernieuwd: %@</source>
        <translation>No se pudo actualizar el estado del análisis físico: %@</translation>
    </message>
    <message>
        <source>Kies eerst de fysieke schijf die je wilt scannen.</source>
        <translation>Elige primero el disco físico que quieres analizar.</translation>
    </message>
    <message>
        <source>De automatische veiligheidscontrole van de schijf is niet geslaagd.</source>
        <translation>La comprobación de seguridad automática del disco no se ha superado.</translation>
    </message>
    <message>
        <source>Controleer de geselecteerde fysieke schijf vlak vóór de scan.</source>
        <translation>Comprueba el disco físico seleccionado justo antes del análisis.</translation>
    </message>
    <message>
        <source>De fysieke read-only scan is gestart. De schijf blijft ontkoppeld; checkpoint en rapport staan in beveiligde systeemopslag.</source>
        <translation>El análisis físico de solo lectura ha comenzado. El disco permanece desmontado; el punto de control y el informe están en el almacenamiento protegido del sistema.</translation>
    </message>
    <message>
        <source>De fysieke scan kon niet starten: %@</source>
        <translation>No se pudo iniciar el análisis físico: %@</translation>
    </message>
    <message>
        <source>Fysieke scanstatus kon niet worden gelezen: %@</source>
        <translation>No se pudo leer el estado de los análisis físicos: %@</translation>
    </message>
    <message>
        <source>Annuleren is mislukt: %@</source>
        <translation>No se pudo cancelar: %@</translation>
    </message>
    <message>
        <source>Hervatten is mislukt: %@</source>
        <translation>No se pudo reanudar: %@</translation>
    </message>
    <message>
        <source>De scan is hervat vanaf het brongebonden checkpoint.</source>
        <translation>El análisis se ha reanudado desde el punto de control vinculado al origen.</translation>
    </message>
    <message>
        <source>Jobs konden niet worden geladen: %@</source>
        <translation>No se pudieron cargar los trabajos: %@</translation>
    </message>
    <message>
        <source>Kies eerst een bronbestand.</source>
        <translation>Elige primero un archivo de origen.</translation>
    </message>
    <message>
        <source>De werkmap is nog niet beschikbaar.</source>
        <translation>La carpeta de trabajo aún no está disponible.</translation>
    </message>
    <message>
        <source>Kies eerst de bron voordat je een werkmap kiest.</source>
        <translation>Elige el origen antes de elegir una carpeta de trabajo.</translation>
    </message>
    <message>
        <source>Job %@ is veilig aangemaakt.</source>
        <translation>El trabajo %@ se creó de forma segura.</translation>
    </message>
    <message>
        <source>Bestandsmachtiging kon niet worden bewaard: %@</source>
        <translation>No se pudo guardar el permiso del archivo: %@</translation>
    </message>
    <message>
        <source>Kies beschadigd BRAW-bestand</source>
        <translation>Elegir archivo BRAW dañado</translation>
    </message>
    <message>
        <source>Kies forensische image</source>
        <translation>Elegir imagen forense</translation>
    </message>
    <message>
        <source>Kies optionele gezonde BRAW-referentie</source>
        <translation>Elegir referencia BRAW sana opcional</translation>
    </message>
    <message>
        <source>Audio van de gezonde referentie kon niet veilig worden geprofileerd: %@</source>
        <translation>No se pudo perfilar de forma segura el audio de la referencia sana: %@</translation>
    </message>
    <message>
        <source>Kies bestaande Reelkeep-werkmap</source>
        <translation>Elegir carpeta de trabajo de Reelkeep existente</translation>
    </message>
    <message>
        <source>Werkmapmachtiging kon niet worden bewaard: %@</source>
        <translation>No se pudo guardar el permiso de la carpeta de trabajo: %@</translation>
    </message>
    <message>
        <source>Groep %@ is als exact framepakket geëxtraheerd.</source>
        <translation>El grupo %@ se ha extraído como paquete exacto de fotogramas.</translation>
    </message>
    <message>
        <source>Video-only BRAW voor groep %@ is opgebouwd en structureel gevalideerd.</source>
        <translation>El BRAW solo de vídeo del grupo %@ se ha creado y validado estructuralmente.</translation>
    </message>
    <message>
        <source>De officiële Blackmagic RAW SDK decodeerde alle gekozen controleframes.</source>
        <translation>El SDK oficial de Blackmagic RAW decodificó todos los fotogramas de control elegidos.</translation>
    </message>
    <message>
        <source>SDK-validatie is afgerond, maar minimaal één controleframe faalde.</source>
        <translation>La validación con el SDK ha terminado, pero al menos un fotograma de control ha fallado.</translation>
    </message>
    <message>
        <source>Watermerkpreview met %@ verspreide beelden is klaar.</source>
        <translation>La vista previa con marca de agua de %@ imágenes repartidas está lista.</translation>
    </message>
    <message>
        <source>Diagnoserapport kon niet veilig worden geladen: %@</source>
        <translation>No se pudo cargar el informe de diagnóstico de forma segura: %@</translation>
    </message>
    <message>
        <source>De nieuwe BRAW is gevalideerd en de watermerkpreview staat klaar.</source>
        <translation>El nuevo BRAW está validado y la vista previa con marca de agua está lista.</translation>
    </message>
    <message>
        <source>De nieuwe BRAW is structureel én met de officiële SDK gevalideerd.</source>
        <translation>El nuevo BRAW está validado estructuralmente y con el SDK oficial.</translation>
    </message>
    <message>
        <source>Minimaal één SDK-controleframe kon niet betrouwbaar worden verwerkt.</source>
        <translation>Al menos un fotograma de control del SDK no se pudo procesar de forma fiable.</translation>
    </message>
    <message>
        <source>De nieuwe BRAW wacht op de officiële SDK-eindcontrole.</source>
        <translation>El nuevo BRAW espera el control final con el SDK oficial.</translation>
    </message>
    <message>
        <source>Gevalideerde frames zijn verzameld; containeropbouw volgt.</source>
        <translation>Se han reunido los fotogramas validados; a continuación se crea el contenedor.</translation>
    </message>
    <message>
        <source>Kies een gevonden videogroep en start het herstel.</source>
        <translation>Elige un grupo de vídeo encontrado e inicia la recuperación.</translation>
    </message>
    <message>
        <source>De scan is niet voltooid.</source>
        <translation>El análisis no se ha completado.</translation>
    </message>
    <message>
        <source>Herstel voltooid: de nieuwe BRAW en watermerkpreview staan klaar.</source>
        <translation>Recuperación completada: el nuevo BRAW y la vista previa con marca de agua están listos.</translation>
    </message>
    <message>
        <source>Fysiek herstel stopte veilig: %@</source>
        <translation>La recuperación física se detuvo de forma segura: %@</translation>
    </message>
    <message>
        <source>De herstelmap is geen bestaande lokale map.</source>
        <translation>La carpeta de recuperación no es una carpeta local existente.</translation>
    </message>
    <message>
        <source>Groep #%@ is als video-only BRAW opgebouwd, door de officiële SDK gevalideerd en als watermerkpreview klaargezet.</source>
        <translation>El grupo n.º %@ se reconstruyó como BRAW solo de vídeo, lo validó el SDK oficial y se preparó como vista previa con marca de agua.</translation>
    </message>
    <message>
        <source>Onderbroken bij afsluiten. Je kunt het voorbeeld opnieuw proberen; de scan is behouden.</source>
        <translation>Interrumpido al cerrar. Puedes volver a intentar la vista previa; el escaneo se conserva.</translation>
    </message>
    <message>
        <source>Vorige herstelpoging onderbroken. De scan en eerdere gecontroleerde uitvoer zijn behouden.</source>
        <translation>El intento de recuperación anterior se interrumpió. Se conservan el escaneo y los resultados verificados anteriores.</translation>
    </message>
    <message>
        <source>Vorige selectie hersteld. Controleer de bestemming en ga verder.</source>
        <translation>Selección anterior restablecida. Comprueba el destino y continúa.</translation>
    </message>
    <message>
        <source>De sessie blijft in het geheugen. Sluit de oorspronkelijke bron aan en kies een werkmap op een andere schijf om de voortgang te bewaren. %@</source>
        <translation>La sesión queda en la memoria. Conecta la fuente original y elige una carpeta de trabajo en otro disco para guardar el progreso. %@</translation>
    </message>
    <message>
        <source>De sessie is groter dan 4 MiB.</source>
        <translation>La sesión ocupa más de 4 MiB.</translation>
    </message>
    <message>
        <source>Niet alle vondsten konden worden geladen: %@</source>
        <translation>No se pudieron cargar todos los hallazgos: %@</translation>
    </message>
    <message>
        <source>Er loopt nog een scan, voorbereiding of export. Wacht tot die klaar is of stop die eerst.</source>
        <translation>Todavía hay un escaneo, una preparación o una exportación en curso. Espera a que termine o detenla primero.</translation>
    </message>
    <message>
        <source>De systeemhelper kon zijn gegevens niet verwijderen. Kies eerst ‘Systeemhelper bijwerken’ en probeer het opnieuw.</source>
        <translation>El asistente del sistema no pudo eliminar sus datos. Elige primero ‘Actualizar el asistente del sistema’ y vuelve a intentarlo.</translation>
    </message>
    <message>
        <source>De systeemhelper kon dit niet verwijderen: %@. Verwijder het zo nodig zelf, met beheerdersrechten.</source>
        <translation>El asistente del sistema no pudo eliminar esto: %@. Elimínalo tú mismo si hace falta, con permisos de administrador.</translation>
    </message>
    <message>
        <source>De systeemhelper kon zijn opgeslagen gegevens niet verwijderen. Verwijder ze zo nodig zelf, met beheerdersrechten.</source>
        <translation>El asistente del sistema no pudo eliminar sus datos guardados. Elimínalos tú mismo si hace falta, con permisos de administrador.</translation>
    </message>
    <message>
        <source>De systeemhelper staat uit en kon zijn opgeslagen gegevens niet verwijderen: %@. Zet hem aan en probeer het opnieuw, of verwijder het zelf met beheerdersrechten.</source>
        <translation>El asistente del sistema está desactivado y no pudo eliminar sus datos guardados: %@. Actívalo y vuelve a intentarlo, o elimínalos tú mismo con permisos de administrador.</translation>
    </message>
    <message>
        <source>Niet alles in de gegevensmap kon worden verwijderd: %@.</source>
        <translation>No se pudo eliminar todo lo de la carpeta de datos: %@.</translation>
    </message>
    <message>
        <source>Reelkeep kon niet naar de prullenmand. Verwijder %@ met beheerdersrechten of met het pakketbeheer van je systeem.</source>
        <translation>Reelkeep no se pudo mover a la papelera. Elimina %@ con permisos de administrador o con el gestor de paquetes de tu sistema.</translation>
    </message>
    <message>
        <source>Zoeken naar updates mislukte: de updateserver verwees naar een onveilig of ander adres.</source>
        <translation>La búsqueda de actualizaciones falló: el servidor de actualizaciones remitió a una dirección insegura o distinta.</translation>
    </message>
    <message>
        <source>Zoeken naar updates mislukte: het updatebericht is groter dan toegestaan.</source>
        <translation>La búsqueda de actualizaciones falló: el aviso de actualización es mayor de lo permitido.</translation>
    </message>
    <message>
        <source>Zoeken naar updates mislukte: de updateserver is niet bereikbaar.</source>
        <translation>La búsqueda de actualizaciones falló: no se puede acceder al servidor de actualizaciones.</translation>
    </message>
    <message>
        <source>De download van de update mislukte: de server verwees naar een onveilig of ander adres.</source>
        <translation>La descarga de la actualización falló: el servidor remitió a una dirección insegura o distinta.</translation>
    </message>
    <message>
        <source>De download van de update mislukte: het bestand is niet zo groot als aangekondigd. Er is niets bewaard.</source>
        <translation>La descarga de la actualización falló: el archivo no tiene el tamaño anunciado. No se ha guardado nada.</translation>
    </message>
    <message>
        <source>De download van de update mislukte: de controlesom van het bestand klopt niet. Er is niets bewaard.</source>
        <translation>La descarga de la actualización falló: la suma de comprobación del archivo no coincide. No se ha guardado nada.</translation>
    </message>
    <message>
        <source>De download van de update mislukte: er kon niet in de downloadmap worden geschreven.</source>
        <translation>La descarga de la actualización falló: no se pudo escribir en la carpeta de descargas.</translation>
    </message>
    <message>
        <source>De download van de update mislukte: de server is niet bereikbaar. Er is niets bewaard.</source>
        <translation>La descarga de la actualización falló: no se puede acceder al servidor. No se ha guardado nada.</translation>
    </message>
    <message>
        <source>Video %@: exacte beelden veilig uitlezen…</source>
        <translation>Vídeo %@: leyendo con seguridad los fotogramas exactos…</translation>
    </message>
    <message>
        <source>Video %@: exacte beelden veilig uitlezen… %@</source>
        <translation>Vídeo %@: leyendo con seguridad los fotogramas exactos… %@</translation>
    </message>
    <message>
        <source>Eerder beschikbaar voorbeeld staat niet meer in de cache. Maak het opnieuw met de bewaarde scan.</source>
        <translation>La vista previa creada antes ya no está en la caché. Vuelve a crearla con el escaneo guardado.</translation>
    </message>
    <message>
        <source>De controle van de beelden is gestopt.</source>
        <translation>Se detuvo la comprobación de los fotogramas.</translation>
    </message>
    <message>
        <source>Video %@: alle beelden controleren (%@ van %@)…</source>
        <translation>Vídeo %@: comprobando todos los fotogramas (%@ de %@)…</translation>
    </message>
    <message>
        <source>Het bestand kon niet worden bewaard omdat de bestandsnaam ongeldig is.</source>
        <translation>No se ha podido guardar el archivo porque el nombre del archivo no es válido.</translation>
    </message>
    <message>
        <source>Het bestand kon niet worden bewaard.</source>
        <translation>No se ha podido guardar el archivo.</translation>
    </message>
    <message>
        <source>Voorbeeld kon niet worden gelezen.</source>
        <translation>No se ha podido leer la vista previa.</translation>
    </message>
    <message>
        <source>STEEKPROEVEN · GEEN DOORLOPENDE VIDEO</source>
        <translation>MUESTRAS · NO ES UN VÍDEO CONTINUO</translation>
    </message>
    <message>
        <source>Je keuze kon niet worden bewaard. Controleer de vrije ruimte op deze computer.</source>
        <translation>No se pudo guardar tu elección. Comprueba el espacio libre en este ordenador.</translation>
    </message>
    <message>
        <source>Je eerdere keuze kon niet worden gelezen. Kies de delen die je wilt bewaren opnieuw.</source>
        <translation>No se pudo leer tu elección anterior. Vuelve a elegir las partes que quieres conservar.</translation>
    </message>
    <message>
        <source>Dit deel is voorbereid door een eerdere versie van Reelkeep en kan niet worden geëxporteerd. Bereid je beelden opnieuw voor om het te kiezen.</source>
        <translation>Esta parte la preparó una versión anterior de Reelkeep y no se puede exportar. Vuelve a preparar tus imágenes para elegirla.</translation>
    </message>
    <message>
        <source>Dit deel wordt bijgewerkt door de voorbereiding. Kies het zo meteen opnieuw.</source>
        <translation>La preparación está actualizando esta parte. Vuelve a elegirla en un momento.</translation>
    </message>
    <message>
        <source>Je scan is bewaard. Bereid scènes voor vanuit de beeldposities die erin staan.</source>
        <translation>Tu escaneo se ha guardado. Prepara escenas a partir de las posiciones de fotogramas que contiene.</translation>
    </message>
    <message>
        <source>Het voorbereiden is onderbroken. Ga verder om de bewaarde beelden opnieuw te gebruiken.</source>
        <translation>La preparación se interrumpió. Continúa para reutilizar los fotogramas guardados.</translation>
    </message>
    <message>
        <source>De voortgang kon niet worden bewaard: %@</source>
        <translation>No se pudo guardar el progreso: %@</translation>
    </message>
    <message>
        <source>Voorbereiden gepauzeerd. Je bewaarde beelden worden opnieuw gebruikt als je verdergaat.</source>
        <translation>Preparación en pausa. Tus fotogramas guardados se reutilizarán cuando continúes.</translation>
    </message>
    <message>
        <source>Gepauzeerd: je schijf is niet beschikbaar. Ze is losgekoppeld, of de computer is in slaap gegaan. Het voorbereiden gaat vanzelf verder als de schijf terug is.</source>
        <translation>En pausa: tu disco no está disponible. Se desconectó o el ordenador entró en reposo. La preparación continuará sola cuando el disco vuelva.</translation>
    </message>
    <message>
        <source>Je keuze kon niet worden bewaard: %@</source>
        <translation>No se pudo guardar tu elección: %@</translation>
    </message>
    <message>
        <source>Beelden ophalen mislukt: %@</source>
        <translation>No se pudieron obtener las imágenes: %@</translation>
    </message>
    <message>
        <source>De beelden konden niet van de schijf worden gelezen.</source>
        <translation>No se pudieron leer las imágenes del disco.</translation>
    </message>
    <message>
        <source>Toon beelden</source>
        <translation>Mostrar imágenes</translation>
    </message>
    <message>
        <source>Beelden ophalen…</source>
        <translation>Obteniendo imágenes…</translation>
    </message>
    <message>
        <source>Veilig lokaal herstel</source>
        <translation>Recuperación local segura</translation>
    </message>
    <message>
        <source>Je bron blijft ongewijzigd</source>
        <translation>Tu origen no se modifica</translation>
    </message>
    <message>
        <source>Beveiligd</source>
        <translation>Protegido</translation>
    </message>
    <message>
        <source>Audio van gezonde referentie controleren…</source>
        <translation>Comprobando el audio de la referencia sana…</translation>
    </message>
    <message>
        <source>Audio-profiel bevestigd: %@ kanalen · %@-bit PCM · %@ Hz</source>
        <translation>Perfil de audio confirmado: %@ canales · PCM de %@ bits · %@ Hz</translation>
    </message>
    <message>
        <source>Dit bevestigt alleen de referentieparameters. Audio op de beschadigde schijf moet nog apart op eigendom, continuïteit en synchronisatie worden bewezen.</source>
        <translation>Esto solo confirma los parámetros de referencia. El audio del disco dañado aún debe demostrarse por separado en cuanto a pertenencia, continuidad y sincronización.</translation>
    </message>
    <message>
        <source>Referentie-audio is niet geschikt voor de huidige PCM24-analyse.</source>
        <translation>El audio de referencia no es apto para el análisis PCM24 actual.</translation>
    </message>
    <message>
        <source>Ontkoppeld</source>
        <translation>Desmontado</translation>
    </message>
    <message>
        <source>Nog gekoppeld</source>
        <translation>Aún montado</translation>
    </message>
    <message>
        <source>Geselecteerd</source>
        <translation>Seleccionado</translation>
    </message>
    <message>
        <source>Selecteer deze schijf als bron voor een read-only scan.</source>
        <translation>Selecciona este disco como origen de un escaneo de solo lectura.</translation>
    </message>
    <message>
        <source>vereist</source>
        <translation>obligatorio</translation>
    </message>
    <message>
        <source>Niet geselecteerd</source>
        <translation>No seleccionado</translation>
    </message>
    <message>
        <source>Kies…</source>
        <translation>Elegir…</translation>
    </message>
    <message>
        <source>Geen werkmap beschikbaar</source>
        <translation>No hay carpeta de trabajo disponible</translation>
    </message>
    <message>
        <source>Niet geladen</source>
        <translation>No cargado</translation>
    </message>
    <message>
        <source>Niet geregistreerd</source>
        <translation>No registrado</translation>
    </message>
    <message>
        <source>Ingeschakeld</source>
        <translation>Activado</translation>
    </message>
    <message>
        <source>Goedkeuring vereist</source>
        <translation>Se requiere aprobación</translation>
    </message>
    <message>
        <source>Registratie nodig</source>
        <translation>Registro necesario</translation>
    </message>
    <message>
        <source>Hulp nodig? Schrijf naar %@</source>
        <translation>¿Necesitas ayuda? Escribe a %@</translation>
    </message>
    <message>
        <source>Instellingen</source>
        <translation>Ajustes</translation>
    </message>
    <message>
        <source>Over Reelkeep</source>
        <translation>Acerca de Reelkeep</translation>
    </message>
    <message>
        <source>Reelkeep Help</source>
        <translation>Ayuda de Reelkeep</translation>
    </message>
    <message>
        <source>De resultaten van de scan worden nog geladen. Ga verder met voorbereiden als dat klaar is.</source>
        <translation>Los resultados del escaneo aún se están cargando. Continúa con la preparación cuando termine.</translation>
    </message>
    <message>
        <source>Niet alle groepen van de scan konden worden geladen. Ga verder met voorbereiden om het opnieuw te proberen; een nieuwe scan is niet nodig.</source>
        <translation>No se pudieron cargar todos los grupos del escaneo. Continúa con la preparación para intentarlo de nuevo; no hace falta un escaneo nuevo.</translation>
    </message>
    <message>
        <source>Het voorbereiden staat op pauze. Je bewaarde beelden worden weer gebruikt als je verdergaat.</source>
        <translation>La preparación está en pausa. Tus fotogramas guardados se volverán a usar cuando continúes.</translation>
    </message>
    <message>
        <source>Je gekozen opnamen zijn voorbereid. Kies meer opnamen, of bereid alle beelden voor.</source>
        <translation>Tus grabaciones elegidas están preparadas. Elige más grabaciones o prepara todo el material.</translation>
    </message>
    <message>
        <source>Er zijn geen afspeelbare delen voorbereid. Je scan is bewaard; bekijk de details hieronder.</source>
        <translation>No se preparó ninguna parte reproducible. Tu escaneo está guardado; consulta los detalles más abajo.</translation>
    </message>
    <message>
        <source>Je delen zijn klaar. Kies de momenten die je wilt bewaren.</source>
        <translation>Tus partes están listas. Elige los momentos que quieres conservar.</translation>
    </message>
    <message>
        <source>De delen zijn klaar om te bekijken. Sommige opnamen hebben aandacht nodig; zie de details hieronder.</source>
        <translation>Las partes están listas para ver. Algunas grabaciones necesitan atención; consulta los detalles más abajo.</translation>
    </message>
    <message>
        <source>Opname %@: %@</source>
        <translation>Grabación %@: %@</translation>
    </message>
    <message>
        <source>Oude bestandsmachtigingen konden niet worden hersteld; fysieke-schijfdetectie gaat wel door.</source>
        <translation>No se pudieron restaurar los permisos de archivo anteriores; la detección de discos físicos continúa.</translation>
    </message>
    <message>
        <source>Een eerder gekozen map is nu niet bereikbaar, bijvoorbeeld op een schijf die niet is aangesloten. Tot die er weer is gebruikt Reelkeep de standaardmappen.</source>
        <translation>No se puede acceder ahora a una carpeta elegida antes, por ejemplo en un disco que no está conectado. Hasta que vuelva a estar disponible, Reelkeep usa las carpetas estándar.</translation>
    </message>
    <message>
        <source>De standaardwerkmap kon niet worden voorbereid: %@</source>
        <translation>No se pudo preparar la carpeta de trabajo predeterminada: %@</translation>
    </message>
    <message>
        <source>De systeemhelper is bijgewerkt. Je bestaande scans blijven bewaard.</source>
        <translation>El asistente del sistema se ha actualizado. Tus escaneos existentes se conservan.</translation>
    </message>
    <message>
        <source>Diagnostiek bewaren</source>
        <translation>Guardar diagnóstico</translation>
    </message>
    <message>
        <source>Deze scan kon niet worden verwijderd: %@</source>
        <translation>No se pudo eliminar este escaneo: %@</translation>
    </message>
    <message>
        <source>Deze scan kon niet worden verwijderd; er wordt nog aan gewerkt.</source>
        <translation>No se pudo eliminar este escaneo; todavía se está trabajando en él.</translation>
    </message>
    <message>
        <source>Scan verwijderd; %@ vrijgemaakt. De schijf zelf is niet gewijzigd.</source>
        <translation>Escaneo eliminado; se liberaron %@. El disco en sí no se modificó.</translation>
    </message>
    <message>
        <source>Het voorbeeld kon niet starten. Controleer de bron en de voltooide scan en probeer opnieuw.</source>
        <translation>No se pudo iniciar la vista previa. Comprueba el origen y el escaneo completado e inténtalo de nuevo.</translation>
    </message>
    <message>
        <source>De werkmap van Reelkeep is niet beschikbaar.</source>
        <translation>La carpeta de trabajo de Reelkeep no está disponible.</translation>
    </message>
    <message>
        <source>Voorbeeld mislukt: %@</source>
        <translation>Error en la vista previa: %@</translation>
    </message>
    <message>
        <source>Voorbeeld geannuleerd.</source>
        <translation>Vista previa cancelada.</translation>
    </message>
    <message>
        <source>Video %@: voorbeeld opbouwen met profiel %@…</source>
        <translation>Vídeo %@: creando la vista previa con el perfil %@…</translation>
    </message>
    <message>
        <source>De opgebouwde BRAW bevat niet exact de gevonden beelden.</source>
        <translation>El BRAW reconstruido no contiene exactamente los fotogramas encontrados.</translation>
    </message>
    <message>
        <source>Een deel van de voorbeeldbeelden is beschikbaar. Probeer opnieuw voor de ontbrekende beelden.</source>
        <translation>Parte de las imágenes de la vista previa están disponibles. Vuelve a intentarlo para las que faltan.</translation>
    </message>
    <message>
        <source>Stoppen is niet bevestigd. De achtergrondopdracht kan nog actief zijn.</source>
        <translation>No se confirmó la detención. La tarea en segundo plano puede seguir activa.</translation>
    </message>
    <message>
        <source>Automatisch voorbeeld overgeslagen om opslag te begrenzen. Je kunt het later zelf starten.</source>
        <translation>Se omitió la vista previa automática para limitar el almacenamiento. Puedes iniciarla tú mismo más tarde.</translation>
    </message>
    <message>
        <source>Achtergrondopdracht stoppen…</source>
        <translation>Deteniendo la tarea en segundo plano…</translation>
    </message>
    <message>
        <source>Video %@: nieuwe BRAW opbouwen met profiel %@…</source>
        <translation>Vídeo %@: creando un BRAW nuevo con el perfil %@…</translation>
    </message>
    <message>
        <source>%@ van de %@ beelden konden niet volledig worden gedecodeerd. Het controlerapport is bewaard in %@.</source>
        <translation>No se pudieron decodificar por completo %@ de los %@ fotogramas. El informe de comprobación se guardó en %@.</translation>
    </message>
    <message>
        <source>Herstel mislukt: %@</source>
        <translation>La recuperación falló: %@</translation>
    </message>
    <message>
        <source>Video %@: opslaan in %@…</source>
        <translation>Vídeo %@: guardando en %@…</translation>
    </message>
    <message>
        <source>Alle %@ beelden gedecodeerd. Zonder audio; timing en kleur komen uit referentieprofiel %@. Beeldinhoud en opnamevolgorde zijn niet bevestigd.</source>
        <translation>Se decodificaron los %@ fotogramas. Sin audio; la temporización y el color proceden del perfil de referencia %@. El contenido de la imagen y el orden de grabación no están confirmados.</translation>
    </message>
    <message>
        <source>Kies eerst minimaal één video of bestand om te herstellen.</source>
        <translation>Elige primero al menos un vídeo o archivo para recuperar.</translation>
    </message>
    <message>
        <source>Blackmagic RAW is niet herbouwd: %@</source>
        <translation>Blackmagic RAW no se reconstruyó: %@</translation>
    </message>
    <message>
        <source>Je Blackmagic RAW-opnamen worden herbouwd…</source>
        <translation>Se están reconstruyendo tus grabaciones Blackmagic RAW…</translation>
    </message>
    <message>
        <source>Controleer je herstelresultaten.</source>
        <translation>Revisa los resultados de la recuperación.</translation>
    </message>
    <message>
        <source>Er is niets teruggehaald.</source>
        <translation>No se recuperó nada.</translation>
    </message>
    <message>
        <source>%@ onderdeel is terug.</source>
        <translation>%@ elemento recuperado.</translation>
    </message>
    <message>
        <source>%@ onderdelen zijn terug.</source>
        <translation>%@ elementos recuperados.</translation>
    </message>
    <message>
        <source>%@ bestand hersteld en opgeslagen in %@.</source>
        <translation>%@ archivo recuperado y guardado en %@.</translation>
    </message>
    <message>
        <source>%@ bestanden hersteld en opgeslagen in %@.</source>
        <translation>%@ archivos recuperados y guardados en %@.</translation>
    </message>
    <message>
        <source>%@ video hersteld en opgeslagen in %@.</source>
        <translation>%@ vídeo recuperado y guardado en %@.</translation>
    </message>
    <message>
        <source>%@ video's hersteld en opgeslagen in %@.</source>
        <translation>%@ vídeos recuperados y guardados en %@.</translation>
    </message>
    <message>
        <source>Herstel gestopt voordat iets werd opgeslagen.</source>
        <translation>La recuperación se detuvo antes de guardar nada.</translation>
    </message>
    <message>
        <source>Video&apos;s</source>
        <translation>Vídeos</translation>
    </message>
    <message>
        <source>Foto&apos;s</source>
        <translation>Fotos</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Sonido</translation>
    </message>
    <message>
        <source>Documenten</source>
        <translation>Documentos</translation>
    </message>
    <message>
        <source>Overig</source>
        <translation>Otros</translation>
    </message>
    <message>
        <source>Nog %@. Met “Alles” kies je deze ook.</source>
        <translation>%@ más. «Todo» también los elige.</translation>
    </message>
    <message>
        <source>Toon meer</source>
        <translation>Mostrar más</translation>
    </message>
    <message>
        <source>Herbouwd</source>
        <translation>Reconstruido</translation>
    </message>
    <message>
        <source>%@ komt terug</source>
        <translation>Vuelve %@</translation>
    </message>
    <message>
        <source>%@ beeld komt terug</source>
        <translation>Vuelve %@ fotograma</translation>
    </message>
    <message>
        <source>%@ beelden komen terug</source>
        <translation>Vuelven %@ fotogramas</translation>
    </message>
    <message>
        <source>Video %@</source>
        <translation>Vídeo %@</translation>
    </message>
    <message>
        <source>Foto %@</source>
        <translation>Imagen %@</translation>
    </message>
    <message>
        <source>Geluid %@</source>
        <translation>Sonido %@</translation>
    </message>
    <message>
        <source>Document %@</source>
        <translation>Documento %@</translation>
    </message>
    <message>
        <source>zonder naam gevonden</source>
        <translation>encontrado sin nombre</translation>
    </message>
    <message>
        <source>Stopping disk activity…</source>
        <translation>Deteniendo la actividad del disco…</translation>
    </message>
    <message>
        <source>Keeping the disk protected while it ejects…</source>
        <translation>Manteniendo el disco protegido mientras se expulsa…</translation>
    </message>
    <message>
        <source>Waiting for disk reads to stop…</source>
        <translation>Esperando a que se detenga la lectura del disco…</translation>
    </message>
    <message>
        <source>Ejecting disk…</source>
        <translation>Expulsando el disco…</translation>
    </message>
    <message>
        <source>Reelkeep kon het uitwerpen niet voorbereiden. De schijf blijft alleen-lezen beschermd; probeer opnieuw.</source>
        <translation>Reelkeep no pudo preparar la expulsión. El disco sigue protegido en solo lectura; vuelve a intentarlo.</translation>
    </message>
    <message>
        <source>De schijf is nog in gebruik. Wacht tot de opdrachten zijn gestopt en probeer uitwerpen opnieuw.</source>
        <translation>El disco sigue en uso. Espera a que se detengan las tareas y vuelve a intentar expulsarlo.</translation>
    </message>
    <message>
        <source>%@ is veilig uitgeworpen. Je kunt de kabel losmaken; je scan en bewaarde voorbeelden blijven behouden. De schijf blijft beschermd en opent de volgende keer weer alleen-lezen.</source>
        <translation>%@ se expulsó de forma segura. Puedes desconectar el cable; tu escaneo y las vistas previas guardadas se conservan. El disco sigue protegido y la próxima vez se abrirá de nuevo en solo lectura.</translation>
    </message>
    <message>
        <source>%@ is veilig uitgeworpen. Je kunt de kabel losmaken; je scan en bewaarde voorbeelden blijven behouden.</source>
        <translation>%@ se expulsó de forma segura. Puedes desconectar el cable; tu escaneo y las vistas previas guardadas se conservan.</translation>
    </message>
    <message>
        <source>Gereed</source>
        <translation>Listo</translation>
    </message>
    <message>
        <source>Bezig met zoeken…</source>
        <translation>Buscando…</translation>
    </message>
    <message>
        <source>Voorbereiden…</source>
        <translation>Preparando…</translation>
    </message>
    <message>
        <source>Klaar voor read-only scan</source>
        <translation>Listo para un análisis de solo lectura</translation>
    </message>
    <message>
        <source>Klaar (wordt bij de scan veilig ontkoppeld)</source>
        <translation>Listo (se desmontará de forma segura para el análisis)</translation>
    </message>
    <message>
        <source>Controle vereist</source>
        <translation>Se requiere comprobación</translation>
    </message>
    <message>
        <source>De namen op deze schijf</source>
        <translation>Los nombres de este disco</translation>
    </message>
    <message>
        <source>konden niet worden gelezen</source>
        <translation>no se pudieron leer</translation>
    </message>
    <message>
        <source>worden gelezen, ongeveer een minuut</source>
        <translation>leyéndose, alrededor de un minuto</translation>
    </message>
    <message>
        <source>gelezen</source>
        <translation>leído</translation>
    </message>
    <message>
        <source>nog niet gelezen</source>
        <translation>aún no leído</translation>
    </message>
    <message>
        <source>De hele schijf, voor wat zijn naam kwijt is</source>
        <translation>El disco entero, para lo que perdió su nombre</translation>
    </message>
    <message>
        <source>%@ van %@</source>
        <translation>%@ de %@</translation>
    </message>
    <message>
        <source>beoordelen wat er gevonden is</source>
        <translation>evaluando lo encontrado</translation>
    </message>
    <message>
        <source>nog ongeveer %@</source>
        <translation>quedan unos %@</translation>
    </message>
    <message>
        <source>gestopt bij %@</source>
        <translation>detenido en %@</translation>
    </message>
    <message>
        <source>gestopt</source>
        <translation>detenido</translation>
    </message>
    <message>
        <source>Bestanden die hun naam kwijt zijn</source>
        <translation>Archivos que perdieron su nombre</translation>
    </message>
    <message>
        <source>er kon niet naar worden gezocht</source>
        <translation>no se pudieron buscar</translation>
    </message>
    <message>
        <source>%@ gevonden</source>
        <translation>%@ encontrados</translation>
    </message>
    <message>
        <source>begint</source>
        <translation>empezando</translation>
    </message>
    <message>
        <source>niets gevonden</source>
        <translation>nada encontrado</translation>
    </message>
    <message>
        <source>nog niet gezocht</source>
        <translation>aún no buscado</translation>
    </message>
    <message>
        <source>nadat de hele schijf is gelezen</source>
        <translation>después de leer el disco entero</translation>
    </message>
    <message>
        <source>Blackmagic RAW-opnamen</source>
        <translation>Grabaciones Blackmagic RAW</translation>
    </message>
    <message>
        <source>%@ kon niet worden klaargemaakt</source>
        <translation>%@ no se pudo preparar</translation>
    </message>
    <message>
        <source>%@ konden niet worden klaargemaakt</source>
        <translation>%@ no se pudieron preparar</translation>
    </message>
    <message>
        <source>%@ van %@ klaar</source>
        <translation>%@ de %@ listas</translation>
    </message>
    <message>
        <source>wacht op je schijf</source>
        <translation>esperando tu disco</translation>
    </message>
    <message>
        <source>een eerste blik op elke opname</source>
        <translation>un primer vistazo a cada grabación</translation>
    </message>
    <message>
        <source>een eerste blik op %@ opname</source>
        <translation>un primer vistazo a %@ grabación</translation>
    </message>
    <message>
        <source>een eerste blik op %@ opnamen</source>
        <translation>un primer vistazo a %@ grabaciones</translation>
    </message>
    <message>
        <source>deze: %@ van %@ beeld</source>
        <translation>esta: %@ de %@ fotograma</translation>
    </message>
    <message>
        <source>deze: %@ van %@ beelden</source>
        <translation>esta: %@ de %@ fotogramas</translation>
    </message>
    <message>
        <source>wacht om te worden klaargemaakt</source>
        <translation>esperando a prepararse</translation>
    </message>
    <message>
        <source>Blackmagic RAW · %@ · bewaard zoals je het eerder koos</source>
        <translation>Blackmagic RAW · %@ · guardado como lo elegiste antes</translation>
    </message>
    <message>
        <source>Blackmagic RAW · %@ · zonder naam gevonden</source>
        <translation>Blackmagic RAW · %@ · encontrado sin nombre</translation>
    </message>
    <message>
        <source>Opname %@</source>
        <translation>Grabación %@</translation>
    </message>
    <message>
        <source>ongeveer %@</source>
        <translation>unos %@</translation>
    </message>
    <message>
        <source>Wordt klaargemaakt</source>
        <translation>Preparándose</translation>
    </message>
    <message>
        <source>Wordt klaargemaakt · %@%%</source>
        <translation>Preparándose · %@%%</translation>
    </message>
    <message>
        <source>Wacht op zijn beurt</source>
        <translation>Esperando su turno</translation>
    </message>
    <message>
        <source>Scannerselectie</source>
        <translation>Selección del escáner</translation>
    </message>
    <message>
        <source>Geschikt</source>
        <translation>Apto</translation>
    </message>
    <message>
        <source>Alleen bewijs</source>
        <translation>Solo evidencia</translation>
    </message>
    <message>
        <source>%@ bestand is precies zo gekopieerd als het op de schijf stond, en gecontroleerd tegen wat er is gelezen.</source>
        <translation>%@ archivo se copió exactamente como estaba en el disco y se comprobó con lo que se leyó.</translation>
    </message>
    <message>
        <source>%@ bestanden zijn precies zo gekopieerd als ze op de schijf stonden, en gecontroleerd tegen wat er is gelezen.</source>
        <translation>%@ archivos se copiaron exactamente como estaban en el disco y se comprobaron con lo que se leyó.</translation>
    </message>
    <message>
        <source>%@ van %@ bestand is precies zo gekopieerd als het op de schijf stond.</source>
        <translation>%@ de %@ archivo se copió exactamente como estaba en el disco.</translation>
    </message>
    <message>
        <source>%@ van %@ bestanden zijn precies zo gekopieerd als ze op de schijf stonden.</source>
        <translation>%@ de %@ archivos se copiaron exactamente como estaban en el disco.</translation>
    </message>
    <message>
        <source>BRAW-bestand</source>
        <translation>Archivo BRAW</translation>
    </message>
    <message>
        <source>Schijfimage</source>
        <translation>Imagen de disco</translation>
    </message>
    <message>
        <source>Fysieke schijf</source>
        <translation>Disco físico</translation>
    </message>
    <message>
        <source>Beschadigd BRAW-bestand</source>
        <translation>Archivo BRAW dañado</translation>
    </message>
    <message>
        <source>Forensische schijfimage</source>
        <translation>Imagen forense de disco</translation>
    </message>
    <message>
        <source>De systeemhelper kan de gekozen schijf ontkoppelen en een hervatbare read-only sectorscan uitvoeren. Rapport en checkpoint blijven in afgeschermde systeemopslag.</source>
        <translation>El asistente del sistema puede desmontar el disco elegido y realizar un escaneo de sectores de solo lectura que se puede reanudar. El informe y el punto de control permanecen en el almacenamiento protegido del sistema.</translation>
    </message>
    <message>
        <source>Een forensische image werkt volledig binnen de veilige app-sandbox.</source>
        <translation>Reelkeep lee una imagen forense por sí mismo, sin el asistente del sistema.</translation>
    </message>
    <message>
        <source>Video %@: intacte video %@ controleren…</source>
        <translation>Vídeo %@: comprobando el vídeo intacto %@…</translation>
    </message>
    <message>
        <source>Kies een map op een gezonde schijf met een intacte video van dezelfde camera en instellingen.</source>
        <translation>Elige una carpeta en un disco sano con un vídeo intacto de la misma cámara y con los mismos ajustes.</translation>
    </message>
    <message>
        <source>Reelkeep gebruikt de opnamen in %@ bij het herbouwen. Haal je opnamen opnieuw terug.</source>
        <translation>Reelkeep usa las grabaciones de %@ para reconstruir. Vuelve a recuperar tus grabaciones.</translation>
    </message>
    <message>
        <source>In deze map staat geen hele opname die Reelkeep kan gebruiken. Kies een map met een opname van dezelfde camera, gemaakt met dezelfde instellingen.</source>
        <translation>Esta carpeta no contiene ninguna grabación completa que Reelkeep pueda usar. Elige una carpeta con una grabación de la misma cámara, hecha con los mismos ajustes.</translation>
    </message>
    <message>
        <source>Intacte video&apos;s van dezelfde camera zoeken…</source>
        <translation>Buscando vídeos intactos de la misma cámara…</translation>
    </message>
    <message>
        <source>Video %@: officiële SDK-controle van beeld %@…</source>
        <translation>Vídeo %@: comprobación oficial del SDK del fotograma %@…</translation>
    </message>
    <message>
        <source>Beeld %@ kon niet worden gedecodeerd.</source>
        <translation>No se ha podido decodificar el fotograma %@.</translation>
    </message>
    <message>
        <source>Er kon geen venster worden geopend om een map of bestand te kiezen.</source>
        <translation>No se pudo abrir una ventana para elegir una carpeta o un archivo.</translation>
    </message>
    <message>
        <source>Reelkeep kon zichzelf niet naar %@ kopiëren. Laat een beheerder het daar als root installeren en open het vanaf daar.</source>
        <translation>Reelkeep no pudo copiarse a %@. Pide a un administrador que lo instale allí como root y ábrelo desde allí.</translation>
    </message>
    <message>
        <source>De systeemhelper kon niet worden afgemeld (%@). Laat een beheerder hem afmelden: als root in een terminal dovrin-helper-registration unregister uitvoeren, uit de map Contents/Library/LaunchServices van Reelkeep.</source>
        <translation>No se pudo dar de baja el asistente del sistema (%@). Pide a un administrador que lo dé de baja: ejecutar como root en una terminal dovrin-helper-registration unregister, desde la carpeta Contents/Library/LaunchServices de Reelkeep.</translation>
    </message>
    <message>
        <source>Op deze computer ontbreekt pkexec, waarmee Reelkeep om het wachtwoord van een beheerder vraagt. Laat een beheerder daarom dit commando als root uitvoeren in een terminal en kies daarna ‘Controleer opnieuw’:</source>
        <translation>En este ordenador falta pkexec, con el que Reelkeep pide la contraseña de un administrador. Por eso, pide a un administrador que ejecute este comando como root en una terminal y luego elige «Comprobar de nuevo»:</translation>
    </message>
    <message>
        <source>Een beheerder kan de systeemhelper ook zelf registreren: voer dit commando als root uit in een terminal en kies daarna ‘Controleer opnieuw’:</source>
        <translation>Un administrador también puede registrar el asistente del sistema por su cuenta: ejecuta este comando como root en una terminal y luego elige «Comprobar de nuevo»:</translation>
    </message>
    <message>
        <source>Commando voor de beheerder</source>
        <translation>Comando para el administrador</translation>
    </message>
    <message>
        <source>Kopieer commando</source>
        <translation>Copiar comando</translation>
    </message>
    <message>
        <source>Sluit je schijf nog niet aan. Zonder systeemhelper koppelt Linux hem gewoon aan en kan het erop schrijven. Is hij al aangesloten, laat hem dan zitten en gebruik hem niet.</source>
        <translation>No conectes todavía tu disco. Sin el asistente del sistema, Linux lo monta sin más y puede escribir en él. Si ya está conectado, déjalo donde está y no lo uses.</translation>
    </message>
    <message>
        <source>Sluit je schijf pas nu aan. Schijven die je nu aansluit opent Reelkeep alleen-lezen, zodat Linux er niets op schrijft.</source>
        <translation>Conecta ahora tu disco. Reelkeep abre en solo lectura los discos que conectes ahora, para que Linux no escriba nada en ellos.</translation>
    </message>
    <message>
        <source>De standaardmap van Reelkeep op deze computer</source>
        <translation>La carpeta estándar de Reelkeep en este ordenador</translation>
    </message>
    <message>
        <source>Linux laat de systeemhelper de schijf nog niet rechtstreeks lezen: systemd schermt zijn dienst af van schijven. Laat een beheerder dat opheffen en probeer de scan opnieuw.</source>
        <translation>Linux todavía no deja que el asistente del sistema lea el disco directamente: systemd aísla su servicio de los discos. Pide a un administrador que lo levante y vuelve a intentar el análisis.</translation>
    </message>
    <message>
        <source>Deze build van Reelkeep registreert de systeemhelper niet zelf: dat is bij het bouwen uitgezet. De systeemhelper is wel meegeleverd; een beheerder kan hem registreren met het commando dat Reelkeep toont.</source>
        <translation>Esta compilación de Reelkeep no registra el asistente del sistema por sí misma: se desactivó al compilarla. El asistente del sistema sí está incluido; un administrador puede registrarlo con el comando que muestra Reelkeep.</translation>
    </message>
    <message>
        <source>Engineering-build: niet geschikt voor distributie. De systeemhelper is geregistreerd via een ontwikkelaarsinstelling.</source>
        <translation>Compilación de ingeniería: no apta para distribución. El asistente del sistema se registró mediante un ajuste de desarrollador.</translation>
    </message>
    <message>
        <source>De systeemhelper is geregistreerd, maar systemd heeft hem nog niet aangezet. Kies ‘Zet systeemhelper aan’.</source>
        <translation>El asistente del sistema está registrado, pero systemd aún no lo ha activado. Elige «Activar el asistente del sistema».</translation>
    </message>
    <message>
        <source>De fysieke scan kan pas starten nadat de beperkte systeemhelper actief is en via zijn socket gecontroleerd is.</source>
        <translation>El análisis físico solo puede empezar cuando el asistente del sistema restringido esté activo y se haya comprobado a través de su socket.</translation>
    </message>
    <message>
        <source>De systeemhelper staat klaar, maar systemd heeft hem nog niet aangezet. Zet hem aan met het wachtwoord van een beheerder (pkexec) en druk daarna opnieuw op Scan.</source>
        <translation>El asistente del sistema está listo, pero systemd aún no lo ha activado. Actívalo con la contraseña de un administrador (pkexec) y luego vuelve a pulsar Analizar.</translation>
    </message>
    <message>
        <source>systemd heeft de bijgewerkte systeemhelper nog niet aangezet. Kies ‘Zet systeemhelper aan’. Je bestaande scans blijven bewaard.</source>
        <translation>systemd aún no ha activado el asistente del sistema actualizado. Elige «Activar el asistente del sistema». Tus análisis existentes se conservan.</translation>
    </message>
    <message>
        <source>Kon niet worden klaargemaakt</source>
        <translation>No se pudo preparar</translation>
    </message>
    <message>
        <source>Niets afspeelbaars gevonden</source>
        <translation>No se encontró nada reproducible</translation>
    </message>
    <message>
        <source>Geen enkel beeld van deze opname kon worden gedecodeerd.</source>
        <translation>No se pudo decodificar ni un solo fotograma de esta grabación.</translation>
    </message>
    <message>
        <source>De beelden van deze opname vormen geen deel dat afspeelt.</source>
        <translation>Los fotogramas de esta grabación no forman ninguna parte reproducible.</translation>
    </message>
    <message>
        <source>Er is te weinig vrije ruimte in de beveiligde opslag van de systeemhelper op de systeemschijf van deze computer. Maak daar ruimte vrij en probeer opnieuw.</source>
        <translation>Hay muy poco espacio libre en el almacenamiento protegido del asistente del sistema en el disco del sistema de este ordenador. Libera espacio allí e inténtalo de nuevo.</translation>
    </message>
    <message>
        <source>Scène %@</source>
        <translation>Escena %@</translation>
    </message>
    <message>
        <source>Opname %@ · deel %@</source>
        <translation>Grabación %@ · parte %@</translation>
    </message>
    <message>
        <source>Reelkeep kon de uitgelezen beelden niet controleren: het bestand dat de systeemhelper heeft klaargezet ontbreekt of is onleesbaar. De bron is niet gewijzigd.</source>
        <translation>Reelkeep no pudo comprobar los fotogramas leídos: el archivo que preparó el asistente del sistema falta o no se puede leer. La fuente no se ha modificado.</translation>
    </message>
    <message>
        <source>nog minder dan een minuut</source>
        <translation>queda menos de un minuto</translation>
    </message>
    <message>
        <source>De bestandsbeheerder kon niet worden geopend.</source>
        <translation>No se pudo abrir el gestor de archivos.</translation>
    </message>
</context>
<context>
    <name>app::AppModel</name>
    <message>
        <source>Schijfdetectie is nog niet uitgevoerd.</source>
        <translation>La detección de discos aún no se ha ejecutado.</translation>
    </message>
</context>
<context>
    <name>app::AutomaticRestoreSteps</name>
    <message>
        <source>videoframes verzamelen</source>
        <translation>recopilar fotogramas de vídeo</translation>
    </message>
    <message>
        <source>BRAW-container opbouwen</source>
        <translation>construir el contenedor BRAW</translation>
    </message>
    <message>
        <source>officiële SDK-validatie</source>
        <translation>validación oficial del SDK</translation>
    </message>
    <message>
        <source>watermerkpreview maken</source>
        <translation>crear la vista previa con marca de agua</translation>
    </message>
</context>
<context>
    <name>app::BlackmagicRuntime</name>
    <message>
        <source>%@ of %@</source>
        <translation>%@ o %@</translation>
    </message>
    <message>
        <source>Op deze schijf staan Blackmagic RAW-opnamen. Om die te tonen en te herbouwen heeft Reelkeep de gratis software ‘Blackmagic RAW %@’ van Blackmagic Design nodig (versie %@). De kopie die in DaVinci Resolve zit, telt niet mee. Installeer het van de supportpagina van Blackmagic Design en kies daarna Controleer opnieuw. Alle andere bestanden werken zonder.</source>
        <translation>Este disco contiene grabaciones Blackmagic RAW. Para mostrarlas y reconstruirlas, Reelkeep necesita el software gratuito ‘Blackmagic RAW %@’ de Blackmagic Design (versión %@). La copia incluida en DaVinci Resolve no cuenta. Instálalo desde la página de soporte de Blackmagic Design y después elige Comprobar de nuevo. Todos los demás archivos funcionan sin él.</translation>
    </message>
    <message>
        <source>Op deze schijf staan Blackmagic RAW-opnamen. Op deze Mac staat Blackmagic RAW %@; Reelkeep werkt met versie %@. Installeer een van die versies van de supportpagina van Blackmagic Design, waar elke versie onder haar eigen naam staat, en kies daarna Controleer opnieuw. Alle andere bestanden werken zonder.</source>
        <translation>Este disco contiene grabaciones Blackmagic RAW. Este ordenador tiene Blackmagic RAW %@; Reelkeep funciona con la versión %@. Instala una de esas versiones desde la página de soporte de Blackmagic Design, donde cada versión aparece con su propio nombre, y después elige Comprobar de nuevo. Todos los demás archivos funcionan sin él.</translation>
    </message>
    <message>
        <source>Op Linux zoekt Reelkeep het in de map %@. Die map en alles erin moeten van root zijn en voor niemand anders te wijzigen.</source>
        <translation>En Linux, Reelkeep lo busca en la carpeta %@. Esa carpeta y todo lo que contiene deben pertenecer a root y nadie más debe poder modificarlos.</translation>
    </message>
</context>
<context>
    <name>app::BlackmagicRuntimeBanner</name>
    <message>
        <source>Blackmagic RAW installeren</source>
        <translation>Instalar Blackmagic RAW</translation>
    </message>
    <message>
        <source>Open de supportpagina van Blackmagic Design</source>
        <translation>Abrir la página de soporte de Blackmagic Design</translation>
    </message>
    <message>
        <source>Controleer opnieuw</source>
        <translation>Comprobar de nuevo</translation>
    </message>
</context>
<context>
    <name>app::BrawSoundTally</name>
    <message>
        <source>Het geluid is mee teruggekomen.</source>
        <translation>El sonido también ha vuelto.</translation>
    </message>
    <message>
        <source>%@ ervan heeft het geluid teruggekregen.</source>
        <translation>%@ de ellas ha recuperado el sonido.</translation>
    </message>
    <message>
        <source>%@ ervan hebben het geluid teruggekregen.</source>
        <translation>%@ de ellas han recuperado el sonido.</translation>
    </message>
    <message>
        <source>Waar het geluid verloren ging, is het stil.</source>
        <translation>Donde se perdió el sonido, hay silencio.</translation>
    </message>
    <message>
        <source>In %@ ervan is het geluid stil waar het verloren ging.</source>
        <translation>En %@ de ellas el sonido está en silencio donde se perdió.</translation>
    </message>
    <message>
        <source>Alleen beeld: het geluid kon niet worden teruggehaald.</source>
        <translation>Solo imagen: no se pudo recuperar el sonido.</translation>
    </message>
    <message>
        <source>Alleen beeld: van geen van deze opnamen kon het geluid worden teruggehaald.</source>
        <translation>Solo imagen: no se pudo recuperar el sonido de ninguna de estas grabaciones.</translation>
    </message>
    <message>
        <source>%@ ervan bevat alleen beeld: het geluid kon niet worden teruggehaald.</source>
        <translation>%@ de ellas contiene solo imagen: no se pudo recuperar el sonido.</translation>
    </message>
    <message>
        <source>%@ ervan bevatten alleen beeld: het geluid kon niet worden teruggehaald.</source>
        <translation>%@ de ellas contienen solo imagen: no se pudo recuperar el sonido.</translation>
    </message>
</context>
<context>
    <name>app::CameraRecordingFormat</name>
    <message>
        <source>ARRIRAW-beeld</source>
        <translation>Imagen ARRIRAW</translation>
    </message>
    <message>
        <source>ARRIRAW HDE-beeld</source>
        <translation>Imagen ARRIRAW HDE</translation>
    </message>
    <message>
        <source>MXF-video</source>
        <translation>Vídeo MXF</translation>
    </message>
    <message>
        <source>QuickTime-video</source>
        <translation>Vídeo QuickTime</translation>
    </message>
    <message>
        <source>MP4-video</source>
        <translation>Vídeo MP4</translation>
    </message>
    <message>
        <source>Videobestand</source>
        <translation>Archivo de vídeo</translation>
    </message>
</context>
<context>
    <name>app::CarvedFileEntry</name>
    <message>
        <source>Volledig bereik gevonden</source>
        <translation>Rango completo encontrado</translation>
    </message>
    <message>
        <source>Beelden zonder bestandsbegin · wordt bij export opgebouwd</source>
        <translation>Fotogramas sin inicio de archivo · se reconstruye al exportar</translation>
    </message>
    <message>
        <source>Onvolledig bereik · wordt bij export opgebouwd</source>
        <translation>Rango incompleto · se reconstruye al exportar</translation>
    </message>
    <message>
        <source>Onvolledig bereik</source>
        <translation>Rango incompleto</translation>
    </message>
</context>
<context>
    <name>app::CatalogFileEntry</name>
    <message>
        <source>Niet uitleesbaar</source>
        <translation>No legible</translation>
    </message>
    <message>
        <source>Verwijderd · de plek hoort nu bij een bestand dat nog op de schijf staat</source>
        <translation>Eliminado · el espacio ahora pertenece a un archivo que sigue en el disco</translation>
    </message>
    <message>
        <source>Verwijderd · beschadigd, wordt bij export opgebouwd</source>
        <translation>Eliminado · dañado, se reconstruye al exportar</translation>
    </message>
    <message>
        <source>Op de schijf · beschadigd, wordt bij export opgebouwd</source>
        <translation>En el disco · dañado, se reconstruye al exportar</translation>
    </message>
    <message>
        <source>Verwijderd</source>
        <translation>Eliminado</translation>
    </message>
    <message>
        <source>Verwijderd · structuur intact</source>
        <translation>Eliminado · estructura intacta</translation>
    </message>
    <message>
        <source>Verwijderd · lege index</source>
        <translation>Eliminado · índice vacío</translation>
    </message>
    <message>
        <source>Verwijderd · index onvolledig</source>
        <translation>Eliminado · índice incompleto</translation>
    </message>
    <message>
        <source>Verwijderd · beschadigd of overschreven</source>
        <translation>Eliminado · dañado o sobrescrito</translation>
    </message>
    <message>
        <source>Staat nog op de schijf</source>
        <translation>Sigue en el disco</translation>
    </message>
    <message>
        <source>Op de schijf · index compleet</source>
        <translation>En el disco · índice completo</translation>
    </message>
    <message>
        <source>Op de schijf · lege index, opent niet</source>
        <translation>En el disco · índice vacío, no se abre</translation>
    </message>
    <message>
        <source>Op de schijf · index onvolledig</source>
        <translation>En el disco · índice incompleto</translation>
    </message>
    <message>
        <source>Op de schijf · beschadigd</source>
        <translation>En el disco · dañado</translation>
    </message>
</context>
<context>
    <name>app::ConnectionAdvice</name>
    <message>
        <source>Deze schijf geeft niet twee keer hetzelfde: van %@ stukjes die twee keer gelezen zijn, kwamen er %@ anders terug. Een kaart die het begeeft of een slechte kaartlezer, hub of kabel doet dit, en wat je nu terughaalt kan fouten bevatten die niet in je opnamen zitten. Probeer een andere kaartlezer, poort of kabel en zoek opnieuw. Blijft het zo, breng de kaart dan naar een datarecoverylab.</source>
        <translation>Este disco no devuelve dos veces lo mismo: de %@ bloques leídos dos veces, %@ volvieron distintos. Esto lo causa una tarjeta que falla o un lector de tarjetas, hub o cable defectuoso, y lo que recuperes ahora puede contener errores que no están en tus grabaciones. Prueba otro lector de tarjetas, puerto o cable y vuelve a buscar. Si sigue así, lleva la tarjeta a un laboratorio de recuperación de datos.</translation>
    </message>
    <message>
        <source>Trage verbinding: deze schijf zit op %@, en daarover gaat hoogstens ongeveer %@ per seconde. De hele schijf lezen duurt minstens %@. Een zwakke of oude kabel, een hub of een trage poort doet dit: met een andere kabel of poort kan het vele malen sneller.</source>
        <translation>Conexión lenta: este disco está en %@, que transmite como máximo unos %@ por segundo. Leer el disco entero tarda al menos %@. Esto lo causa un cable débil o viejo, un hub o un puerto lento: con otro cable o puerto puede ir muchas veces más rápido.</translation>
    </message>
    <message>
        <source>De verbinding met deze schijf viel %@ keer weg. Dat doet een zwakke kabel of een losse stekker. Gebruik een andere kabel of poort voordat je verdergaat.</source>
        <translation>La conexión con este disco se cortó %@ veces. Esto lo causa un cable débil o un conector flojo. Usa otro cable o puerto antes de continuar.</translation>
    </message>
    <message>
        <source>Er is al %@ bijna niets gelezen. Misschien werkt de schijf aan een beschadigde plek, of is de kabel of poort zwak. Duurt dit voort, stop dan, probeer een andere kabel of poort en ga verder.</source>
        <translation>Hace %@ que casi no se lee nada. Puede que el disco esté trabajando en una zona dañada, o que el cable o el puerto fallen. Si continúa así, detén la lectura, prueba otro cable o puerto y continúa.</translation>
    </message>
    <message>
        <source>Het lezen gaat heel langzaam: %@ per seconde of minder. Dat kan aan de schijf of kaart zelf liggen, of aan een zwakke kabel, kaartlezer of poort. Blijft het zo traag, stop dan, probeer een andere kabel of poort en ga verder.</source>
        <translation>La lectura va muy lenta: %@ por segundo o menos. Puede deberse al propio disco o tarjeta, o a un cable, lector de tarjetas o puerto débil. Si sigue igual de lenta, detén la lectura, prueba otro cable o puerto y continúa.</translation>
    </message>
    <message>
        <source>Trage verbinding: deze schijf zit op %@, en daarover gaat hoogstens ongeveer %@ per seconde. Een zwakke of oude kabel, een hub of een trage poort doet dit: met een andere kabel of poort kan het vele malen sneller.</source>
        <translation>Conexión lenta: este disco está en %@, que transmite como máximo unos %@ por segundo. Esto lo causa un cable débil o viejo, un hub o un puerto lento: con otro cable o puerto puede ir muchas veces más rápido.</translation>
    </message>
    <message>
        <source>Er is even bijna niets gelezen. Misschien werkt de schijf aan een beschadigde plek, of is de kabel of poort zwak. Duurt dit voort, stop dan, probeer een andere kabel of poort en ga verder.</source>
        <translation>Durante un momento casi no se ha leído nada. Puede que el disco esté trabajando en una zona dañada, o que el cable o el puerto fallen. Si continúa así, detén la lectura, prueba otro cable o puerto y continúa.</translation>
    </message>
    <message>
        <source>Er is al een tijd bijna niets gelezen. Misschien werkt de schijf aan een beschadigde plek, of is de kabel of poort zwak. Duurt dit voort, stop dan, probeer een andere kabel of poort en ga verder.</source>
        <translation>Hace un rato que casi no se lee nada. Puede que el disco esté trabajando en una zona dañada, o que el cable o el puerto fallen. Si continúa así, detén la lectura, prueba otro cable o puerto y continúa.</translation>
    </message>
</context>
<context>
    <name>app::DovrinDesktopApp</name>
    <message>
        <source>Reelkeep</source>
        <translation>Reelkeep</translation>
    </message>
    <message>
        <source>Over Reelkeep</source>
        <translation>Acerca de Reelkeep</translation>
    </message>
    <message>
        <source>Zoek naar updates…</source>
        <translation>Buscar actualizaciones…</translation>
    </message>
    <message>
        <source>Instellingen…</source>
        <translation>Ajustes…</translation>
    </message>
    <message>
        <source>Reelkeep afsluiten</source>
        <translation>Salir de Reelkeep</translation>
    </message>
    <message>
        <source>Archief</source>
        <translation>Archivo</translation>
    </message>
    <message>
        <source>Nieuw venster</source>
        <translation>Nueva ventana</translation>
    </message>
    <message>
        <source>Nieuwe diagnose</source>
        <translation>Nuevo diagnóstico</translation>
    </message>
    <message>
        <source>Vernieuw jobs</source>
        <translation>Actualizar trabajos</translation>
    </message>
    <message>
        <source>Geavanceerde weergave</source>
        <translation>Vista avanzada</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>Reelkeep Help</source>
        <translation>Ayuda de Reelkeep</translation>
    </message>
    <message>
        <source>Meer menu’s</source>
        <translation>Más menús</translation>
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
    <name>app::FullDiskAccessCard</name>
    <message>
        <source>Werkt het daarna nog niet?</source>
        <translation>¿Sigue sin funcionar?</translation>
    </message>
    <message>
        <source>Herstart systeemhelper</source>
        <translation>Reiniciar el asistente del sistema</translation>
    </message>
    <message>
        <source>Dit heb ik gedaan</source>
        <translation>Ya lo hice</translation>
    </message>
    <message>
        <source>In de map die de eerste knop toont, zet een beheerder in de aanvulling op com.dovrin.privileged-helper.service PrivateDevices=no en DeviceAllow=block-* r, of haalt hij DevicePolicy=closed of strict weg, en voert hij daarna als root systemctl daemon-reload uit. De systeemhelper is DovrinPrivilegedHelper in Contents/Library/LaunchServices van Reelkeep; dovrin leest de schijf. Verplaats niets uit Reelkeep naar een andere map.</source>
        <translation>En la carpeta que muestra el primer botón, un administrador pone PrivateDevices=no y DeviceAllow=block-* r en el complemento de com.dovrin.privileged-helper.service, o quita DevicePolicy=closed o strict, y luego ejecuta como root systemctl daemon-reload. El asistente del sistema es DovrinPrivilegedHelper en Contents/Library/LaunchServices de Reelkeep; dovrin lee el disco. No muevas nada de Reelkeep a otra carpeta.</translation>
    </message>
    <message>
        <source>Laatste stap: toegang tot schijven</source>
        <translation>Último paso: acceso a los discos</translation>
    </message>
    <message>
        <source>Linux laat de systeemhelper je schijf nog niet rechtstreeks lezen: systemd schermt zijn dienst af van schijven. Laat een beheerder dat opheffen en zoek daarna opnieuw.</source>
        <translation>Linux todavía no deja que el asistente del sistema lea tu disco directamente: systemd aísla su servicio de los discos. Pide a un administrador que lo levante y luego vuelve a buscar.</translation>
    </message>
    <message>
        <source>Nog één stap: de systeemhelper leest je schijf als root, maar systemd kan zijn dienst van schijven afschermen. Reelkeep kijkt of de dienst schijven mag lezen. Dit scherm gaat vanzelf verder zodra het is gelukt.</source>
        <translation>Un paso más: el asistente del sistema lee tu disco como root, pero systemd puede aislar su servicio de los discos. Reelkeep comprueba si el servicio puede leer discos. Esta pantalla avanza sola en cuanto funcione.</translation>
    </message>
    <message>
        <source>Reelkeep ziet de wijziging vanzelf; opnieuw openen is niet nodig. Daarna kun je zoeken.</source>
        <translation>Reelkeep detecta el cambio por sí solo; no hace falta volver a abrirlo. Después puedes buscar.</translation>
    </message>
    <message>
        <source>Toegang tot schijven nodig</source>
        <translation>Se necesita acceso a los discos</translation>
    </message>
    <message>
        <source>Toon Reelkeep in bestandsbeheer</source>
        <translation>Mostrar Reelkeep en el gestor de archivos</translation>
    </message>
    <message>
        <source>Toon de instellingen van de systeemhelper</source>
        <translation>Mostrar los ajustes del asistente del sistema</translation>
    </message>
    <message>
        <source>Zoek daarna opnieuw; Reelkeep hoeft daarvoor niet opnieuw te starten.</source>
        <translation>Luego vuelve a buscar; Reelkeep no necesita reiniciarse para ello.</translation>
    </message>
</context>
<context>
    <name>app::HelperClientFailure</name>
    <message>
        <source>De systeemhelper gaf een antwoord dat Reelkeep niet kan lezen. Start Reelkeep opnieuw.</source>
        <translation>El asistente del sistema dio una respuesta que Reelkeep no puede leer. Reinicia Reelkeep.</translation>
    </message>
</context>
<context>
    <name>app::HelperReadinessBanner</name>
    <message>
        <source>Eerst: de systeemhelper installeren</source>
        <translation>Primero: instalar el asistente del sistema</translation>
    </message>
    <message>
        <source>Installeer systeemhelper</source>
        <translation>Instalar el asistente del sistema</translation>
    </message>
    <message>
        <source>Deze build staat geen helperregistratie toe.</source>
        <translation>Esta compilación no permite registrar el asistente.</translation>
    </message>
    <message>
        <source>Systeemhelper bijwerken</source>
        <translation>Actualizar el asistente del sistema</translation>
    </message>
    <message>
        <source>Deze app en de actieve systeemhelper horen niet bij elkaar. Werk de helper bij voordat je verdergaat. Je scans en herstelbestanden blijven bewaard.</source>
        <translation>Esta app y el asistente del sistema activo no se corresponden. Actualiza el asistente antes de continuar. Tus escaneos y archivos recuperados se conservan.</translation>
    </message>
    <message>
        <source>De systeemhelper antwoordt niet zoals deze versie verwacht. Is Reelkeep net bijgewerkt of verplaatst, kies dan ‘Werk systeemhelper bij’. Heb je hem net toegestaan, dan gaat dit scherm vanzelf verder.</source>
        <translation>El asistente del sistema no responde como espera esta versión. Si Reelkeep se acaba de actualizar o mover, elige ‘Actualizar el asistente del sistema’. Si acabas de permitirlo, esta pantalla continúa sola.</translation>
    </message>
    <message>
        <source>Werk systeemhelper bij</source>
        <translation>Actualizar el asistente del sistema</translation>
    </message>
    <message>
        <source>Controleer opnieuw</source>
        <translation>Comprobar de nuevo</translation>
    </message>
    <message>
        <source>Toestemming nodig</source>
        <translation>Se necesita permiso</translation>
    </message>
    <message>
        <source>Wachten op je toestemming…</source>
        <translation>Esperando tu permiso…</translation>
    </message>
    <message>
        <source>De systeemhelper is nog niet beschikbaar.</source>
        <translation>El asistente del sistema aún no está disponible.</translation>
    </message>
    <message>
        <source>De systeemhelper staat op zijn plek, maar systemd heeft hem nog niet aangezet. Zet hem aan; pkexec vraagt daarbij om het wachtwoord van een beheerder. Dit scherm gaat vanzelf verder zodra dat is gebeurd.</source>
        <translation>El asistente del sistema está en su sitio, pero systemd aún no lo ha activado. Actívalo; pkexec pedirá la contraseña de un administrador. Esta pantalla avanza sola en cuanto esté hecho.</translation>
    </message>
    <message>
        <source>Installeer Reelkeep eerst op zijn vaste plek</source>
        <translation>Instala primero Reelkeep en su ubicación fija</translation>
    </message>
    <message>
        <source>Installeer en open opnieuw</source>
        <translation>Instalar y volver a abrir</translation>
    </message>
    <message>
        <source>Reelkeep draait nu vanaf een plek die niet alleen een beheerder kan wijzigen, of vanaf een andere schijf. systemd start de systeemhelper als root, dus vanaf daar kan hij niet worden geïnstalleerd of bijgewerkt. Reelkeep kan zichzelf naar %@ kopiëren, met het wachtwoord van een beheerder (pkexec), en daar opnieuw openen.</source>
        <translation>Reelkeep se está ejecutando desde un lugar que no solo puede cambiar un administrador, o desde otro disco. systemd inicia el asistente del sistema como root, así que desde ahí no se puede instalar ni actualizar. Reelkeep puede copiarse a %@, con la contraseña de un administrador (pkexec), y volver a abrirse allí.</translation>
    </message>
    <message>
        <source>Reelkeep heeft een systeemhelper nodig om je schijf alleen-lezen te openen en rechtstreeks te lezen. Reelkeep registreert hem bij systemd, dat hem als root start wanneer Reelkeep hem nodig heeft; pkexec vraagt daarvoor om het wachtwoord van een beheerder. Doe dit voordat je de schijf aansluit: tot de helper werkt, koppelt Linux een aangesloten schijf gewoon aan en kan het erop schrijven.</source>
        <translation>Reelkeep necesita un asistente del sistema para abrir tu disco en solo lectura y leerlo directamente. Reelkeep lo registra en systemd, que lo inicia como root cuando Reelkeep lo necesita; para ello, pkexec pide la contraseña de un administrador. Hazlo antes de conectar el disco: hasta que el asistente funcione, Linux monta sin más un disco conectado y puede escribir en él.</translation>
    </message>
    <message>
        <source>Zet systeemhelper aan</source>
        <translation>Activar el asistente del sistema</translation>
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
    <name>app::PhysicalScanActivity</name>
    <message>
        <source>Duur onbekend</source>
        <translation>Duración desconocida</translation>
    </message>
    <message>
        <source>minder dan een minuut</source>
        <translation>menos de un minuto</translation>
    </message>
    <message>
        <source>%@ min</source>
        <translation>%@ min</translation>
    </message>
    <message>
        <source>%@ u %@ min</source>
        <translation>%@ h %@ min</translation>
    </message>
    <message>
        <source>Gevonden beelden controleren</source>
        <translation>Comprobando los fotogramas encontrados</translation>
    </message>
    <message>
        <source>Gecontroleerde beelden aan de frames koppelen</source>
        <translation>Asociando las imágenes comprobadas a los fotogramas</translation>
    </message>
    <message>
        <source>Bewaarde gegevens controleren en ontbrekende beelden zoeken</source>
        <translation>Comprobando los datos guardados y buscando fotogramas que faltan</translation>
    </message>
    <message>
        <source>Controleren of de schijf twee keer hetzelfde geeft</source>
        <translation>Comprobando que el disco devuelve lo mismo dos veces</translation>
    </message>
    <message>
        <source>Schijf lezen en bestanden zoeken</source>
        <translation>Leyendo el disco y buscando archivos</translation>
    </message>
    <message>
        <source>Doorgang 1 van 2: beelden zoeken</source>
        <translation>Pasada 1 de 2: buscando fotogramas</translation>
    </message>
    <message>
        <source>Doorgang 2 van 2: hele schijf controleren</source>
        <translation>Pasada 2 de 2: comprobando todo el disco</translation>
    </message>
    <message>
        <source>Gevonden beelden groeperen</source>
        <translation>Agrupando los fotogramas encontrados</translation>
    </message>
    <message>
        <source>Voorbereiden…</source>
        <translation>Preparando…</translation>
    </message>
    <message>
        <source>Annuleren…</source>
        <translation>Cancelando…</translation>
    </message>
</context>
<context>
    <name>app::PrivilegedHelperClientError</name>
    <message>
        <source>De systeemhelperinterface kon niet worden geopend.</source>
        <translation>No se pudo abrir la interfaz del asistente del sistema.</translation>
    </message>
    <message>
        <source>De systeemhelper gaf geen veilig statuscontract terug.</source>
        <translation>El asistente del sistema no devolvió un contrato de estado seguro.</translation>
    </message>
    <message>
        <source>De systeemhelper hoort bij een andere appversie. Werk de systeemhelper bij om veilig verder te gaan. Bestaande scans blijven behouden.</source>
        <translation>El asistente del sistema pertenece a otra versión de la app. Actualiza el asistente del sistema para continuar con seguridad. Los escaneos existentes se conservan.</translation>
    </message>
    <message>
        <source>De systeemhelper kon de uitsluitend-lezen apparaatopening niet bewijzen.</source>
        <translation>El asistente del sistema no pudo demostrar que el dispositivo se abrió en modo de solo lectura.</translation>
    </message>
    <message>
        <source>De systeemhelper gaf geen veilig fysiek-scanjobcontract terug.</source>
        <translation>El asistente del sistema no devolvió un contrato seguro de trabajo de escaneo físico.</translation>
    </message>
    <message>
        <source>De systeemhelper gaf geen veilig fysiek-extractiecontract terug.</source>
        <translation>El asistente del sistema no devolvió un contrato seguro de extracción física.</translation>
    </message>
    <message>
        <source>De systeemhelper antwoordde niet binnen 30 seconden.</source>
        <translation>El asistente del sistema no respondió en 30 segundos.</translation>
    </message>
    <message>
        <source>De systeemhelper is niet bereikbaar. Controleer of Reelkeep volledig is geïnstalleerd en probeer opnieuw.</source>
        <translation>No se puede contactar con el asistente del sistema. Comprueba que Reelkeep esté instalado por completo e inténtalo de nuevo.</translation>
    </message>
    <message>
        <source>De systeemhelper weigert deze app verder te bedienen. Start Reelkeep opnieuw.</source>
        <translation>El asistente del sistema se niega a seguir atendiendo a esta app. Reinicia Reelkeep.</translation>
    </message>
    <message>
        <source>De systeemhelper gaf een antwoord dat Reelkeep niet kan lezen. Start Reelkeep opnieuw.</source>
        <translation>El asistente del sistema dio una respuesta que Reelkeep no puede leer. Reinicia Reelkeep.</translation>
    </message>
</context>
<context>
    <name>app::PrivilegedHelperRegistrationError</name>
    <message>
        <source>De systeemhelper wordt niet geregistreerd: Reelkeep staat op een plek die niet alleen door de beheerder te wijzigen is (%@). Installeer Reelkeep als beheerder en start het vanaf daar.</source>
        <translation>El asistente del sistema no se registra: Reelkeep está en un lugar que no solo el administrador puede modificar (%@). Instale Reelkeep como administrador e inícielo desde allí.</translation>
    </message>
    <message>
        <source>Registratie van de systeemhelper mislukt: %@</source>
        <translation>No se pudo registrar el asistente del sistema: %@</translation>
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
<context>
    <name>app::SceneGroupCheckpoint</name>
    <message>
        <source>De bewaarde analyse past niet bij deze gegevens. De eerdere resultaten zijn bewaard.</source>
        <translation>El análisis guardado no coincide con estos datos. Los resultados anteriores se han conservado.</translation>
    </message>
</context>
<context>
    <name>app::SourceDisconnected</name>
    <message>
        <source>Sluit de oorspronkelijke schijf opnieuw aan.</source>
        <translation>Vuelve a conectar el disco original.</translation>
    </message>
</context>
<context>
    <name>app::UninstallSection</name>
    <message>
        <source>Reelkeep verwijderen</source>
        <translation>Eliminar Reelkeep</translation>
    </message>
    <message>
        <source>Verwijdert de systeemhelper, de alleen-lezen bescherming van je herstelschijven en wat de helper op deze computer bewaart. Bestanden die je hebt geëxporteerd en je werkmap blijven staan.</source>
        <translation>Elimina el asistente del sistema, la protección de solo lectura de tus discos de recuperación y lo que el asistente guardó en este ordenador. Los archivos que exportaste y tu carpeta de trabajo se conservan.</translation>
    </message>
    <message>
        <source>Verwijder ook mijn voorbereide fragmenten, selecties en instellingen</source>
        <translation>Eliminar también mis fragmentos preparados, selecciones y ajustes</translation>
    </message>
    <message>
        <source>Verwijder van deze computer…</source>
        <translation>Eliminar de este ordenador…</translation>
    </message>
    <message>
        <source>Er loopt nog een scan, voorbereiding of export. Wacht tot die klaar is of stop die eerst.</source>
        <translation>Todavía hay un escaneo, una preparación o una exportación en curso. Espera a que termine o detenla primero.</translation>
    </message>
    <message>
        <source>Reelkeep van deze computer verwijderen?</source>
        <translation>¿Eliminar Reelkeep de este ordenador?</translation>
    </message>
    <message>
        <source>Herstelschijven worden daarna niet meer alleen-lezen aangekoppeld. Scans op deze computer zijn daarna weg; de schijven zelf blijven ongewijzigd.</source>
        <translation>Después, los discos de recuperación ya no se montarán en solo lectura. Los escaneos de este ordenador desaparecerán; los discos no cambian.</translation>
    </message>
    <message>
        <source>Verwijder</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Annuleer</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>De systeemonderdelen zijn verwijderd.</source>
        <translation>Se han eliminado los componentes del sistema.</translation>
    </message>
    <message>
        <source>Verplaats Reelkeep naar de prullenmand en sluit af</source>
        <translation>Mover Reelkeep a la papelera y salir</translation>
    </message>
</context>
<context>
    <name>app::OriginalFileExport</name>
    <message>
        <source>%@ gekopieerde opname heeft een lege beeldenlijst en gaat zo niet open. De inhoud is ongewijzigd gekopieerd. Biedt de lijst aan om haar te herbouwen, kies haar daar dan opnieuw.</source>
        <translation>%@ grabación copiada tiene una lista de imágenes vacía y así no se abre. Su contenido se ha copiado sin cambios. Si la lista ofrece reconstruirla, vuelve a elegirla allí.</translation>
    </message>
    <message>
        <source>%@ gekopieerde opnamen hebben een lege beeldenlijst en gaan zo niet open. De inhoud is ongewijzigd gekopieerd. Biedt de lijst aan om ze te herbouwen, kies ze daar dan opnieuw.</source>
        <translation>%@ grabaciones copiadas tienen una lista de imágenes vacía y así no se abren. Su contenido se ha copiado sin cambios. Si la lista ofrece reconstruirlas, vuelve a elegirlas allí.</translation>
    </message>
    <message>
        <source>%@ gekopieerde opname staat maar voor een deel in haar beeldenlijst. Ze gaat misschien open, maar wat na het laatste beeld in die lijst komt, wordt niet afgespeeld.</source>
        <translation>%@ grabación copiada figura solo en parte en su lista de imágenes. Puede que se abra, pero lo que viene después de la última imagen de esa lista no se reproduce.</translation>
    </message>
    <message>
        <source>%@ gekopieerde opnamen staan maar voor een deel in hun beeldenlijst. Ze gaan misschien open, maar wat na het laatste beeld in die lijst komt, wordt niet afgespeeld.</source>
        <translation>%@ grabaciones copiadas figuran solo en parte en su lista de imágenes. Puede que se abran, pero lo que viene después de la última imagen de esa lista no se reproduce.</translation>
    </message>
    <message>
        <source>%@ herbouwd beeld</source>
        <translation>%@ fotograma reconstruido</translation>
    </message>
    <message>
        <source>%@ herbouwde beelden</source>
        <translation>%@ fotogramas reconstruidos</translation>
    </message>
    <message>
        <source>%@ beschadigde ProRes-opname is beeld voor beeld herbouwd en naast de kopie bewaard als "(rebuilt).mov": %@, waarvan %@ hersteld met delen van het beeld ernaast en %@ ontbrekend en getoond als het beeld ervoor.</source>
        <translation>%@ grabación ProRes dañada se ha reconstruido fotograma a fotograma y se ha guardado junto a la copia como "(rebuilt).mov": %@, de los que %@ reparado con partes del fotograma vecino y %@ que faltan y se muestran como el fotograma anterior.</translation>
    </message>
    <message>
        <source>%@ beschadigde ProRes-opname is beeld voor beeld herbouwd en naast de kopie bewaard als "(rebuilt).mov": %@, waarvan %@ hersteld met delen van de beelden ernaast en %@ ontbrekend en getoond als het beeld ervoor.</source>
        <translation>%@ grabación ProRes dañada se ha reconstruido fotograma a fotograma y se ha guardado junto a la copia como "(rebuilt).mov": %@, de los que %@ reparados con partes de los fotogramas vecinos y %@ que faltan y se muestran como el fotograma anterior.</translation>
    </message>
    <message>
        <source>%@ beschadigde ProRes-opnamen zijn beeld voor beeld herbouwd en naast hun kopieën bewaard als "(rebuilt).mov": %@, waarvan %@ hersteld met delen van het beeld ernaast en %@ ontbrekend en getoond als het beeld ervoor.</source>
        <translation>%@ grabaciones ProRes dañadas se han reconstruido fotograma a fotograma y se han guardado junto a sus copias como "(rebuilt).mov": %@, de los que %@ reparado con partes del fotograma vecino y %@ que faltan y se muestran como el fotograma anterior.</translation>
    </message>
    <message>
        <source>%@ beschadigde ProRes-opnamen zijn beeld voor beeld herbouwd en naast hun kopieën bewaard als "(rebuilt).mov": %@, waarvan %@ hersteld met delen van de beelden ernaast en %@ ontbrekend en getoond als het beeld ervoor.</source>
        <translation>%@ grabaciones ProRes dañadas se han reconstruido fotograma a fotograma y se han guardado junto a sus copias como "(rebuilt).mov": %@, de los que %@ reparados con partes de los fotogramas vecinos y %@ que faltan y se muestran como el fotograma anterior.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname heeft het geluid behouden zoals het is opgenomen.</source>
        <translation>%@ grabación reconstruida ha conservado el sonido tal como se grabó.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen hebben het geluid behouden zoals het is opgenomen.</source>
        <translation>%@ grabaciones reconstruidas han conservado el sonido tal como se grabó.</translation>
    </message>
    <message>
        <source>Het geluid is stil waar het in het verloren deel lag.</source>
        <translation>El sonido está en silencio donde estaba en la parte perdida.</translation>
    </message>
    <message>
        <source>In %@ ervan is het geluid stil waar het in het verloren deel lag.</source>
        <translation>En %@ de ellas el sonido está en silencio donde estaba en la parte perdida.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname bevat alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opname was dat niet zo, of ze had geen geluid.</source>
        <translation>%@ grabación reconstruida contiene solo imagen. El sonido se conserva si la propia lista de imágenes de la grabación se ha conservado, o si el archivo mismo dice dónde está el sonido, como hace un archivo MXF; en esta grabación no era así, o no tenía sonido.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen bevatten alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opnamen was dat niet zo, of ze hadden geen geluid.</source>
        <translation>%@ grabaciones reconstruidas contienen solo imagen. El sonido se conserva si la propia lista de imágenes de la grabación se ha conservado, o si el archivo mismo dice dónde está el sonido, como hace un archivo MXF; en estas grabaciones no era así, o no tenían sonido.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname zegt niet met welke beeldsnelheid ze is opgenomen en staat op 25 beelden per seconde. Stel de juiste snelheid in je montagesoftware in als ze te snel of te langzaam afspeelt.</source>
        <translation>%@ grabación reconstruida no dice a qué velocidad de fotogramas se grabó y está a 25 fotogramas por segundo. Ajusta la velocidad correcta en tu software de edición si se reproduce demasiado rápido o demasiado lento.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen zeggen niet met welke beeldsnelheid ze zijn opgenomen en staan op 25 beelden per seconde. Stel de juiste snelheid in je montagesoftware in als ze te snel of te langzaam afspelen.</source>
        <translation>%@ grabaciones reconstruidas no dicen a qué velocidad de fotogramas se grabaron y están a 25 fotogramas por segundo. Ajusta la velocidad correcta en tu software de edición si se reproducen demasiado rápido o demasiado lento.</translation>
    </message>
    <message>
        <source>%@ beschadigde H.264-, H.265- of MPEG-2-opname is herbouwd en naast de kopie bewaard als "(rebuilt).mov": %@ beeld precies zoals opgenomen bewaard.</source>
        <translation>%@ grabación H.264, H.265 o MPEG-2 dañada se ha reconstruido y se ha guardado junto a la copia como "(rebuilt).mov": %@ imagen conservada exactamente como se grabó.</translation>
    </message>
    <message>
        <source>%@ beschadigde H.264-, H.265- of MPEG-2-opname is herbouwd en naast de kopie bewaard als "(rebuilt).mov": %@ beelden precies zoals opgenomen bewaard.</source>
        <translation>%@ grabación H.264, H.265 o MPEG-2 dañada se ha reconstruido y se ha guardado junto a la copia como "(rebuilt).mov": %@ imágenes conservadas exactamente como se grabaron.</translation>
    </message>
    <message>
        <source>%@ beschadigde H.264-, H.265- of MPEG-2-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).mov": %@ beeld precies zoals opgenomen bewaard.</source>
        <translation>%@ grabaciones H.264, H.265 o MPEG-2 dañadas se han reconstruido y se han guardado junto a sus copias como "(rebuilt).mov": %@ imagen conservada exactamente como se grabó.</translation>
    </message>
    <message>
        <source>%@ beschadigde H.264-, H.265- of MPEG-2-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).mov": %@ beelden precies zoals opgenomen bewaard.</source>
        <translation>%@ grabaciones H.264, H.265 o MPEG-2 dañadas se han reconstruido y se han guardado junto a sus copias como "(rebuilt).mov": %@ imágenes conservadas exactamente como se grabaron.</translation>
    </message>
    <message>
        <source>%@ beeld kon niet worden bewaard (beschadigd, ontbrekend of gebouwd op een beeld dat dat is): het beeld ervoor blijft zo lang staan.</source>
        <translation>%@ imagen no se ha podido conservar (dañada, ausente o basada en una imagen que lo está): la imagen anterior se mantiene ese tiempo.</translation>
    </message>
    <message>
        <source>%@ beelden konden niet worden bewaard (beschadigd, ontbrekend of gebouwd op een beeld dat dat is): het beeld ervoor blijft zo lang staan.</source>
        <translation>%@ imágenes no se han podido conservar (dañadas, ausentes o basadas en una imagen que lo está): la imagen anterior se mantiene ese tiempo.</translation>
    </message>
    <message>
        <source>Ze heeft het geluid behouden zoals het is opgenomen.</source>
        <translation>Ha conservado el sonido tal como se grabó.</translation>
    </message>
    <message>
        <source>%@ ervan heeft het geluid behouden zoals het is opgenomen.</source>
        <translation>%@ de ellas ha conservado el sonido tal como se grabó.</translation>
    </message>
    <message>
        <source>%@ ervan hebben het geluid behouden zoals het is opgenomen.</source>
        <translation>%@ de ellas han conservado el sonido tal como se grabó.</translation>
    </message>
    <message>
        <source>In %@ is het geluid stil waar het in het verloren deel lag.</source>
        <translation>En %@ el sonido está en silencio donde estaba en la parte perdida.</translation>
    </message>
    <message>
        <source>%@ ervan bevat alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opname was dat niet zo, of ze had geen geluid.</source>
        <translation>%@ de ellas contiene solo imagen. El sonido se conserva si la propia lista de imágenes de la grabación se ha conservado, o si el archivo mismo dice dónde está el sonido, como hace un archivo MXF; en esta grabación no era así, o no tenía sonido.</translation>
    </message>
    <message>
        <source>%@ ervan bevatten alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opnamen was dat niet zo, of ze hadden geen geluid.</source>
        <translation>%@ de ellas contienen solo imagen. El sonido se conserva si la propia lista de imágenes de la grabación se ha conservado, o si el archivo mismo dice dónde está el sonido, como hace un archivo MXF; en estas grabaciones no era así, o no tenían sonido.</translation>
    </message>
    <message>
        <source>%@ opname is niet herbouwd: wat nodig is om de beelden te lezen, staat er niet meer in. Een camera bewaart dat in de lijst met beelden van de opname, of in het eerste beeld. Exporteer de opname samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw.</source>
        <translation>%@ grabación no se ha reconstruido: lo necesario para leer sus imágenes ya no está en ella. Una cámara lo guarda en la lista de imágenes de la grabación o en la primera imagen. Exporta la grabación junto con una grabación entera de la misma cámara con los mismos ajustes, o elige una carpeta con una grabación así mediante ‘Elegir una grabación entera de la misma cámara…’ en el menú junto al disco, y vuelve a exportar.</translation>
    </message>
    <message>
        <source>%@ opnamen zijn niet herbouwd: wat nodig is om hun beelden te lezen, staat er niet meer in. Een camera bewaart dat in de lijst met beelden van de opname, of in het eerste beeld. Exporteer ze samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw.</source>
        <translation>%@ grabaciones no se han reconstruido: lo necesario para leer sus imágenes ya no está en ellas. Una cámara lo guarda en la lista de imágenes de la grabación o en la primera imagen. Expórtalas junto con una grabación entera de la misma cámara con los mismos ajustes, o elige una carpeta con una grabación así mediante ‘Elegir una grabación entera de la misma cámara…’ en el menú junto al disco, y vuelve a exportar.</translation>
    </message>
    <message>
        <source>%@ beschadigde RED-opname is herbouwd en naast de kopie bewaard als "(rebuilt).R3D": %@ beeld precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet.</source>
        <translation>%@ grabación RED dañada se ha reconstruido y se ha guardado junto a la copia como "(rebuilt).R3D": %@ fotograma conservado exactamente como se grabó, en un archivo cerrado como lo hace la cámara.</translation>
    </message>
    <message>
        <source>%@ beschadigde RED-opname is herbouwd en naast de kopie bewaard als "(rebuilt).R3D": %@ beelden precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet.</source>
        <translation>%@ grabación RED dañada se ha reconstruido y se ha guardado junto a la copia como "(rebuilt).R3D": %@ fotogramas conservados exactamente como se grabaron, en un archivo cerrado como lo hace la cámara.</translation>
    </message>
    <message>
        <source>%@ beschadigde RED-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).R3D": %@ beeld precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet.</source>
        <translation>%@ grabaciones RED dañadas se han reconstruido y se han guardado junto a sus copias como "(rebuilt).R3D": %@ fotograma conservado exactamente como se grabó, en un archivo cerrado como lo hace la cámara.</translation>
    </message>
    <message>
        <source>%@ beschadigde RED-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).R3D": %@ beelden precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet.</source>
        <translation>%@ grabaciones RED dañadas se han reconstruido y se han guardado junto a sus copias como "(rebuilt).R3D": %@ fotogramas conservados exactamente como se grabaron, en archivos cerrados como lo hace la cámara.</translation>
    </message>
    <message>
        <source>%@ beeld kon niet worden bewaard (beschadigd of ontbrekend) en is weggelaten: de opname is daar zoveel korter.</source>
        <translation>%@ fotograma no se ha podido conservar (dañado o ausente) y se ha omitido: la grabación es ahí así de más corta.</translation>
    </message>
    <message>
        <source>%@ beelden konden niet worden bewaard (beschadigd of ontbrekend) en zijn weggelaten: de opname is daar zoveel korter.</source>
        <translation>%@ fotogramas no se han podido conservar (dañados o ausentes) y se han omitido: la grabación es ahí así de más corta.</translation>
    </message>
    <message>
        <source>Open een herbouwd bestand los in je montagesoftware.</source>
        <translation>Abre un archivo reconstruido por separado en tu software de edición.</translation>
    </message>
    <message>
        <source>%@ beschadigde Canon RAW-opname is herbouwd en naast de kopie bewaard als "(rebuilt).CRM": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ grabación Canon RAW dañada se ha reconstruido y se ha guardado junto a la copia como "(rebuilt).CRM": %@ fotograma conservado exactamente como se grabó, con su sonido, código de tiempo y datos de cámara, y una lista de imágenes que dice lo que contiene el archivo.</translation>
    </message>
    <message>
        <source>%@ beschadigde Canon RAW-opname is herbouwd en naast de kopie bewaard als "(rebuilt).CRM": %@ beelden precies zoals opgenomen bewaard, met hun geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ grabación Canon RAW dañada se ha reconstruido y se ha guardado junto a la copia como "(rebuilt).CRM": %@ fotogramas conservados exactamente como se grabaron, con su sonido, código de tiempo y datos de cámara, y una lista de imágenes que dice lo que contiene el archivo.</translation>
    </message>
    <message>
        <source>%@ beschadigde Canon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).CRM": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ grabaciones Canon RAW dañadas se han reconstruido y se han guardado junto a sus copias como "(rebuilt).CRM": %@ fotograma conservado exactamente como se grabó, con su sonido, código de tiempo y datos de cámara, y una lista de imágenes que dice lo que contiene el archivo.</translation>
    </message>
    <message>
        <source>%@ beschadigde Canon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).CRM": %@ beelden precies zoals opgenomen bewaard, met hun geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ grabaciones Canon RAW dañadas se han reconstruido y se han guardado junto a sus copias como "(rebuilt).CRM": %@ fotogramas conservados exactamente como se grabaron, con su sonido, código de tiempo y datos de cámara, y una lista de imágenes que dice lo que contiene el archivo.</translation>
    </message>
    <message>
        <source>%@ beeld kon niet worden bewaard: een beeld naast beelden die wel bewaard konden worden, wordt getoond als het beeld ervoor, en een deel van de opname dat helemaal weg is, is weggelaten.</source>
        <translation>%@ fotograma no se ha podido conservar: un fotograma junto a fotogramas que sí se conservaron se muestra como el fotograma anterior, y una parte de la grabación que falta por completo se ha omitido.</translation>
    </message>
    <message>
        <source>%@ beelden konden niet worden bewaard: een beeld naast beelden die wel bewaard konden worden, wordt getoond als het beeld ervoor, en een deel van de opname dat helemaal weg is, is weggelaten.</source>
        <translation>%@ fotogramas no se han podido conservar: un fotograma junto a fotogramas que sí se conservaron se muestra como el fotograma anterior, y una parte de la grabación que falta por completo se ha omitido.</translation>
    </message>
    <message>
        <source>%@ beschadigde Nikon RAW-opname is herbouwd en naast de kopie bewaard als "(rebuilt).NEV": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ grabación Nikon RAW dañada se ha reconstruido y se ha guardado junto a la copia como "(rebuilt).NEV": %@ fotograma conservado exactamente como se grabó, con su sonido, y una lista de imágenes que dice lo que contiene el archivo.</translation>
    </message>
    <message>
        <source>%@ beschadigde Nikon RAW-opname is herbouwd en naast de kopie bewaard als "(rebuilt).NEV": %@ beelden precies zoals opgenomen bewaard, met hun geluid, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ grabación Nikon RAW dañada se ha reconstruido y se ha guardado junto a la copia como "(rebuilt).NEV": %@ fotogramas conservados exactamente como se grabaron, con su sonido, y una lista de imágenes que dice lo que contiene el archivo.</translation>
    </message>
    <message>
        <source>%@ beschadigde Nikon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).NEV": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ grabaciones Nikon RAW dañadas se han reconstruido y se han guardado junto a sus copias como "(rebuilt).NEV": %@ fotograma conservado exactamente como se grabó, con su sonido, y una lista de imágenes que dice lo que contiene el archivo.</translation>
    </message>
    <message>
        <source>%@ beschadigde Nikon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).NEV": %@ beelden precies zoals opgenomen bewaard, met hun geluid, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ grabaciones Nikon RAW dañadas se han reconstruido y se han guardado junto a sus copias como "(rebuilt).NEV": %@ fotogramas conservados exactamente como se grabaron, con su sonido, y una lista de imágenes que dice lo que contiene el archivo.</translation>
    </message>
    <message>
        <source>%@ beeld kon niet worden bewaard: waar het geluid ernaast nog over is, wordt het getoond als het beeld ernaast, en waar ook het geluid weg is, is het weggelaten.</source>
        <translation>%@ fotograma no se ha podido conservar: donde el sonido de al lado sigue ahí, se muestra como el fotograma de al lado, y donde también falta el sonido, se ha omitido.</translation>
    </message>
    <message>
        <source>%@ beelden konden niet worden bewaard: waar het geluid ernaast nog over is, wordt het getoond als het beeld ernaast, en waar ook het geluid weg is, is het weggelaten.</source>
        <translation>%@ fotogramas no se han podido conservar: donde el sonido de al lado sigue ahí, se muestran como el fotograma de al lado, y donde también falta el sonido, se han omitido.</translation>
    </message>
    <message>
        <source>%@ RAW-opname is niet herbouwd: het eerste deel, dat zegt hoe de camera was ingesteld, is weg. Exporteer de opname samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw.</source>
        <translation>%@ grabación RAW no se ha reconstruido: falta la primera parte, que dice cómo estaba ajustada la cámara. Exporta la grabación junto con una grabación entera de la misma cámara con los mismos ajustes, o elige una carpeta con una grabación así mediante ‘Elegir una grabación entera de la misma cámara…’ en el menú junto al disco, y vuelve a exportar.</translation>
    </message>
    <message>
        <source>%@ RAW-opnamen zijn niet herbouwd: hun eerste deel, dat zegt hoe de camera was ingesteld, is weg. Exporteer ze samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw.</source>
        <translation>%@ grabaciones RAW no se han reconstruido: falta su primera parte, que dice cómo estaba ajustada la cámara. Expórtalas junto con una grabación entera de la misma cámara con los mismos ajustes, o elige una carpeta con una grabación así mediante ‘Elegir una grabación entera de la misma cámara…’ en el menú junto al disco, y vuelve a exportar.</translation>
    </message>
    <message>
        <source>%@ RAW-opname bevat een soort gegevens die Reelkeep nog niet opnieuw kan schrijven (zoals geluid dat in de camera is opgenomen, in de nieuwere indeling van RED) en is niet herbouwd. De kopie is exact.</source>
        <translation>%@ grabación RAW contiene un tipo de datos que Reelkeep aún no puede volver a escribir (como el sonido grabado en la cámara, en el formato más reciente de RED) y no se ha reconstruido. La copia es exacta.</translation>
    </message>
    <message>
        <source>%@ RAW-opnamen bevatten een soort gegevens die Reelkeep nog niet opnieuw kan schrijven (zoals geluid dat in de camera is opgenomen, in de nieuwere indeling van RED) en zijn niet herbouwd. De kopieën zijn exact.</source>
        <translation>%@ grabaciones RAW contienen un tipo de datos que Reelkeep aún no puede volver a escribir (como el sonido grabado en la cámara, en el formato más reciente de RED) y no se han reconstruido. Las copias son exactas.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname is op deze computer afgespeeld van het eerste tot het laatste beeld: elk beeld is te zien.</source>
        <translation>%@ grabación reconstruida se ha reproducido en este ordenador de la primera a la última imagen: se ve cada imagen.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen zijn op deze computer afgespeeld van het eerste tot het laatste beeld: elk beeld is te zien.</source>
        <translation>%@ grabaciones reconstruidas se han reproducido en este ordenador de la primera a la última imagen: se ve cada imagen.</translation>
    </message>
    <message>
        <source>%@ herbouwde camera-RAW-opname is niet ter controle afgespeeld: Reelkeep kan geen opnamen van RED, Canon RAW of Nikon RAW afspelen. Open het herbouwde bestand in de software van de cameramaker of in DaVinci Resolve om te zien dat het afspeelt.</source>
        <translation>%@ grabación RAW de cámara reconstruida no se ha reproducido como comprobación: Reelkeep no puede reproducir grabaciones RED, Canon RAW o Nikon RAW. Abre el archivo reconstruido en el software del fabricante de la cámara o en DaVinci Resolve para ver que se reproduce.</translation>
    </message>
    <message>
        <source>%@ herbouwde camera-RAW-opnamen zijn niet ter controle afgespeeld: Reelkeep kan geen opnamen van RED, Canon RAW of Nikon RAW afspelen. Open elk herbouwd bestand in de software van de cameramaker of in DaVinci Resolve om te zien dat het afspeelt.</source>
        <translation>%@ grabaciones RAW de cámara reconstruidas no se han reproducido como comprobación: Reelkeep no puede reproducir grabaciones RED, Canon RAW o Nikon RAW. Abre cada archivo reconstruido en el software del fabricante de la cámara o en DaVinci Resolve para ver que se reproduce.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname kon op deze computer niet worden gecontroleerd: de speler van het systeem speelde de opname niet tot het eind af, en niets hier laat zien of dat aan deze computer ligt, die niet elke soort opname afspeelt, of aan het bestand. Bekijk de opname in je montagesoftware.</source>
        <translation>%@ grabación reconstruida no se ha podido comprobar en este ordenador: el reproductor del sistema no la reprodujo hasta el final, y nada aquí muestra si se debe a este ordenador, que no reproduce todo tipo de grabación, o al archivo. Mira la grabación en tu software de edición.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen konden op deze computer niet worden gecontroleerd: de speler van het systeem speelde ze niet tot het eind af, en niets hier laat zien of dat aan deze computer ligt, die niet elke soort opname afspeelt, of aan de bestanden. Bekijk ze in je montagesoftware.</source>
        <translation>%@ grabaciones reconstruidas no se han podido comprobar en este ordenador: el reproductor del sistema no las reprodujo hasta el final, y nada aquí muestra si se debe a este ordenador, que no reproduce todo tipo de grabación, o a los archivos. Míralas en tu software de edición.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname speelt op deze computer niet tot het eind: %@. Wat ervoor komt, speelt wel. De exacte kopie staat ernaast.</source>
        <translation>%@ grabación reconstruida no se reproduce hasta el final en este ordenador: %@. Lo anterior sí se reproduce. La copia exacta está al lado.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen spelen op deze computer niet tot het eind: %@. Wat ervoor komt, speelt wel. Van elke opname staat de exacte kopie ernaast.</source>
        <translation>%@ grabaciones reconstruidas no se reproducen hasta el final en este ordenador: %@. Lo anterior sí se reproduce. De cada grabación la copia exacta está al lado.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen spelen op deze computer niet tot het eind: %@; en nog %@ andere. Wat ervoor komt, speelt wel. Van elke opname staat de exacte kopie ernaast.</source>
        <translation>%@ grabaciones reconstruidas no se reproducen hasta el final en este ordenador: %@; y %@ más. Lo anterior sí se reproduce. De cada grabación la copia exacta está al lado.</translation>
    </message>
    <message>
        <source>%@ opname stond bij het exporteren als herbouwd in de lijst, maar bij het lezen van de kopie is geen heel beeld gevonden, dus is er niets uit herbouwd. De kopie is exact.</source>
        <translation>%@ grabación figuraba como reconstruida en la lista al exportar, pero al leer la copia no se encontró ninguna imagen entera, así que no se ha reconstruido nada de ella. La copia es exacta.</translation>
    </message>
    <message>
        <source>%@ opnamen stonden bij het exporteren als herbouwd in de lijst, maar bij het lezen van de kopieën is geen heel beeld gevonden, dus is er niets uit herbouwd. De kopieën zijn exact.</source>
        <translation>%@ grabaciones figuraban como reconstruidas en la lista al exportar, pero al leer las copias no se encontró ninguna imagen entera, así que no se ha reconstruido nada de ellas. Las copias son exactas.</translation>
    </message>
    <message>
        <source>%@: de kopie is gemaakt, maar het herbouwen is mislukt: %@</source>
        <translation>%@: se hizo la copia, pero la reconstrucción falló: %@</translation>
    </message>
    <message>
        <source>%@ stopt na ongeveer %@ van de %@ beelden</source>
        <translation>%@ se detiene tras unas %@ de las %@ imágenes</translation>
    </message>
</context>
<context>
    <name>app::OriginalFileExport::ExportError</name>
    <message>
        <source>Het exporteren is gestopt.</source>
        <translation>La exportación se ha detenido.</translation>
    </message>
</context>
<context>
    <name>app::SimplePreviewStatus</name>
    <message>
        <source>In wachtrij</source>
        <translation>En cola</translation>
    </message>
    <message>
        <source>Catalogus voorbereiden</source>
        <translation>Preparando catálogo</translation>
    </message>
    <message>
        <source>Schijf controleren</source>
        <translation>Comprobando el disco</translation>
    </message>
    <message>
        <source>Voorbeeldframes lezen</source>
        <translation>Leyendo fotogramas de vista previa</translation>
    </message>
    <message>
        <source>Decoderen</source>
        <translation>Decodificando</translation>
    </message>
    <message>
        <source>Voorbeeld beschikbaar</source>
        <translation>Vista previa disponible</translation>
    </message>
    <message>
        <source>Gedeeltelijk beschikbaar</source>
        <translation>Disponible en parte</translation>
    </message>
    <message>
        <source>Voorbeeld mislukt</source>
        <translation>La vista previa falló</translation>
    </message>
    <message>
        <source>Voorbeeld geannuleerd</source>
        <translation>Vista previa cancelada</translation>
    </message>
    <message>
        <source>Voorbeeld stoppen…</source>
        <translation>Deteniendo la vista previa…</translation>
    </message>
    <message>
        <source>Schijfcontrole mislukt</source>
        <translation>La comprobación del disco falló</translation>
    </message>
</context>
<context>
    <name>app::SoftwareUpdate</name>
    <message>
        <source>Reelkeep is bezig. Updates wachten tot de scan, voorbereiding of export klaar is.</source>
        <translation>Reelkeep está ocupado. Las actualizaciones esperan a que termine el escaneo, la preparación o la exportación.</translation>
    </message>
</context>
<context>
    <name>app::NetworkUpdaterController</name>
    <message>
        <source>Zoeken naar updates mislukte: de handtekening van het updatebericht klopt niet.</source>
        <translation>La búsqueda de actualizaciones falló: la firma del aviso de actualización no es válida.</translation>
    </message>
    <message>
        <source>Zoeken naar updates mislukte: het updatebericht is onleesbaar.</source>
        <translation>La búsqueda de actualizaciones falló: el aviso de actualización no se puede leer.</translation>
    </message>
</context>
<context>
    <name>app::UpdateDialogs</name>
    <message>
        <source>Software-update</source>
        <translation>Actualización de software</translation>
    </message>
    <message>
        <source>Reelkeep %@ is beschikbaar. Wil je het installatiebestand downloaden?</source>
        <translation>Reelkeep %@ está disponible. ¿Quieres descargar el archivo de instalación?</translation>
    </message>
    <message>
        <source>Downloaden</source>
        <translation>Descargar</translation>
    </message>
    <message>
        <source>Niet nu</source>
        <translation>Ahora no</translation>
    </message>
    <message>
        <source>Je gebruikt de nieuwste versie van Reelkeep (%@).</source>
        <translation>Estás usando la versión más reciente de Reelkeep (%@).</translation>
    </message>
    <message>
        <source>De download begint zodra de scan, voorbereiding of export klaar is.</source>
        <translation>La descarga empieza en cuanto termine el escaneo, la preparación o la exportación.</translation>
    </message>
    <message>
        <source>%@ staat in %@. Installeer het met het pakketinstallatieprogramma van je systeem.</source>
        <translation>%@ está en %@. Instálalo con el instalador de paquetes de tu sistema.</translation>
    </message>
    <message>
        <source>Toon in map</source>
        <translation>Mostrar en la carpeta</translation>
    </message>
</context>
<context>
    <name>app::DiskControl</name>
    <message>
        <source>Het systeem heeft uitwerpen niet bevestigd. Laat de schijf aangesloten en probeer opnieuw.</source>
        <translation>El sistema no confirmó la expulsión. Deja el disco conectado y vuelve a intentarlo.</translation>
    </message>
</context>
<context>
    <name>app::Following</name>
    <message>
        <source>Opname %@: %@</source>
        <translation>Grabación %@: %@</translation>
    </message>
</context>
<context>
    <name>app::GroupExtractionFailure</name>
    <message>
        <source>Geannuleerd</source>
        <translation>Cancelado</translation>
    </message>
    <message>
        <source>Stoppen is niet bevestigd. De achtergrondopdracht kan nog actief zijn.</source>
        <translation>No se confirmó la detención. La tarea en segundo plano puede seguir activa.</translation>
    </message>
</context>
<context>
    <name>app::SourceBlocksChanged</name>
    <message>
        <source>Een benodigd blok voor deze video is veranderd sinds de scan. Deze video is niet uitgelezen. Je kunt andere video's proberen; de scan blijft bewaard.</source>
        <translation>Un bloque que necesita este vídeo ha cambiado desde el escaneo. Este vídeo no se ha leído. Puedes probar otros vídeos; el escaneo se conserva.</translation>
    </message>
</context>
<context>
    <name>app::PreviewVideoPlayer</name>
    <message>
        <source>Afspelen</source>
        <translation>Reproducir</translation>
    </message>
    <message>
        <source>Pauzeren</source>
        <translation>Pausar</translation>
    </message>
</context>
<context>
    <name>app::FragmentMovieSheet</name>
    <message>
        <source>Sluiten</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Preview met watermerk · %@ · de preview speelt zonder geluid</source>
        <translation>Vista previa con marca de agua · %@ · la vista previa se reproduce sin sonido</translation>
    </message>
    <message>
        <source>Deze preview kan hier niet worden afgespeeld.</source>
        <translation>Esta vista previa no se puede reproducir aquí.</translation>
    </message>
    <message>
        <source>De timing van de preview bevestigt de oorspronkelijke opnamesnelheid en volgorde niet.</source>
        <translation>El ritmo de la vista previa no confirma la velocidad ni el orden de grabación originales.</translation>
    </message>
    <message>
        <source>%@. Een ProRes-export past dezelfde reparatie toe; BRAW bewaart de teruggehaalde RAW-beeldgegevens.</source>
        <translation>%@. Una exportación ProRes aplica la misma reparación; BRAW conserva los datos de imagen RAW recuperados.</translation>
    </message>
</context>
<context>
    <name>app::SceneAnalysisIO</name>
    <message>
        <source>Mogelijk deel · speelt af op 50 fps · geen geluid</source>
        <translation>Posible parte · se reproduce a 50 fps · sin sonido</translation>
    </message>
</context>
<context>
    <name>app::preparation_rules</name>
    <message>
        <source>Opname %@: %@ beelden konden niet worden gelezen.</source>
        <translation>Grabación %@: no se pudieron leer %@ fotogramas.</translation>
    </message>
    <message>
        <source>Opname %@: %@ beeld kon niet worden gelezen.</source>
        <translation>Grabación %@: no se pudo leer %@ fotograma.</translation>
    </message>
</context>
<context>
    <name>app::preparation_texts</name>
    <message>
        <source>Een overzicht van je beelden maken: opname %@, %@ van %@…</source>
        <translation>Creando un resumen de tus imágenes: grabación %@, %@ de %@…</translation>
    </message>
    <message>
        <source>Beelden %@–%@ van %@ uit opname %@ lezen…</source>
        <translation>Leyendo los fotogramas %@–%@ de %@ de la grabación %@…</translation>
    </message>
    <message>
        <source>Opname %@ wordt voorbereid: beeld %@ van %@…</source>
        <translation>Preparando la grabación %@: fotograma %@ de %@…</translation>
    </message>
    <message>
        <source>Opname %@ wordt voorbereid…</source>
        <translation>Preparando la grabación %@…</translation>
    </message>
    <message>
        <source>De beelden van opname %@ worden gecontroleerd op schade en scènewissels…</source>
        <translation>Comprobando si los fotogramas de la grabación %@ tienen daños y cambios de escena…</translation>
    </message>
    <message>
        <source>Preview %@ van %@ voor opname %@ maken…</source>
        <translation>Creando la vista previa %@ de %@ de la grabación %@…</translation>
    </message>
    <message>
        <source>Deze opname heeft ongeveer %@ GB vrije ruimte nodig om voor te bereiden. Maak ruimte vrij op de werkschijven en ga verder; je scan en bewaarde beelden blijven bewaard.</source>
        <translation>Esta grabación necesita unos %@ GB de espacio libre para prepararse. Libera espacio en los discos de trabajo y continúa; tu escaneo y las imágenes guardadas se conservan.</translation>
    </message>
</context>
<context>
    <name>app::FrameSampleStrip</name>
    <message>
        <source>%@ beelden uit deze opname, verspreid over haar lengte. Het exporteren bouwt de hele opname op.</source>
        <translation>%@ imágenes de esta grabación, repartidas a lo largo de ella. Al exportar se reconstruye toda la grabación.</translation>
    </message>
    <message>
        <source>%@ beelden uit dit bestand, verspreid over zijn lengte. Terugbrengen kopieert het hele bestand.</source>
        <translation>%@ imágenes de este archivo, repartidas a lo largo de él. Al recuperar se copia el archivo entero.</translation>
    </message>
</context>
<context>
    <name>app::FrameSamples::LoadFailure</name>
    <message>
        <source>Geannuleerd</source>
        <translation>Cancelado</translation>
    </message>
</context>
<context>
    <name>app::FrameSamples::NothingToShow</name>
    <message>
        <source>Van deze opname kan Reelkeep vooraf geen beelden tonen.</source>
        <translation>Reelkeep no puede mostrar de antemano imágenes de esta grabación.</translation>
    </message>
</context>
<context>
    <name>app::reference_guidance</name>
    <message>
        <source>Op je schijf zoeken naar hele clips in de ontbrekende formaten…</source>
        <translation>Buscando en tu disco clips completos en los formatos que faltan…</translation>
    </message>
    <message>
        <source>Op je schijf zoeken naar hele clips om het geluid van deze opnamen van te leren…</source>
        <translation>Buscando en tu disco clips completos para aprender el sonido de estas grabaciones…</translation>
    </message>
    <message>
        <source>Een lange clip (%@) van je schijf kopiëren om er het formaat van te leren. Dit kan een paar minuten duren…</source>
        <translation>Copiando un clip largo (%@) de tu disco para aprender su formato. Esto puede tardar unos minutos…</translation>
    </message>
    <message>
        <source>Voor %@ × %@ is een passend referentieprofiel nodig. Kies een referentiemap om verder te gaan.</source>
        <translation>%@ × %@ necesita un perfil de referencia adecuado. Elige una carpeta de referencia para continuar.</translation>
    </message>
    <message>
        <source>Je schijf heeft geen hele clip die is opgenomen in %@ × %@, en die heeft deze opname nodig om te worden gelezen. Heb je een clip van dezelfde camera in dat formaat, kies dan de map ervan om verder te gaan.</source>
        <translation>Tu disco no tiene ningún clip completo grabado en %@ × %@, y esta grabación lo necesita para poder leerse. Si tienes un clip de la misma cámara en ese formato, elige su carpeta para continuar.</translation>
    </message>
    <message>
        <source>Je schijf heeft hele clips, maar alleen lange, en deze computer heeft te weinig vrije ruimte om er een te kopiëren en er het formaat van te leren: op de systeemschijf is even %@ nodig en er is %@ vrij. Maak daar ruimte vrij en ga verder. Of kies, als je een korte clip van dezelfde camera in %@ × %@ hebt, de map ervan om verder te gaan.</source>
        <translation>Tu disco tiene clips completos, pero solo largos, y este ordenador tiene muy poco espacio libre para copiar uno y aprender su formato: el disco del sistema necesita brevemente %@ y hay %@ libres. Libera espacio allí y continúa. O, si tienes un clip corto de la misma cámara en %@ × %@, elige su carpeta para continuar.</translation>
    </message>
    <message>
        <source>Een paar seconden die je nu met dezelfde camera opneemt, in de resolutie van de verloren opname, zijn genoeg.</source>
        <translation>Bastan unos segundos que grabes ahora con la misma cámara, en la resolución de la grabación perdida.</translation>
    </message>
</context>
<context>
    <name>app::RecordingOverview</name>
    <message>
        <source>De voorbeeldbeelden van deze opname konden niet worden geopend.</source>
        <translation>No se han podido abrir las imágenes de muestra de esta grabación.</translation>
    </message>
    <message>
        <source>Elk voorbeeldbeeld van deze opname ligt in een deel van de schijf dat na het zoeken is veranderd.</source>
        <translation>Todas las imágenes de muestra de esta grabación están en una parte del disco que cambió después de la búsqueda.</translation>
    </message>
</context>
<context>
    <name>app::SampleStrip</name>
    <message>
        <source>Nog geen voorbeeldbeelden</source>
        <translation>Aún no hay imágenes de muestra</translation>
    </message>
    <message>
        <source>%@ voorbeeldbeeld van opname %@</source>
        <translation>%@ imagen de muestra de la grabación %@</translation>
    </message>
    <message>
        <source>%@ voorbeeldbeelden van opname %@</source>
        <translation>%@ imágenes de muestra de la grabación %@</translation>
    </message>
</context>
<context>
    <name>app::AboutView</name>
    <message>
        <source>Camerabeelden terugvinden, bekijken en veilig herstellen. De bron blijft alleen-lezen; uitvoer wordt als nieuw bestand op een andere schijf opgeslagen.</source>
        <translation>Encuentra, visualiza y recupera con seguridad grabaciones de cámara. El origen permanece de solo lectura; el resultado se guarda como archivo nuevo en otro disco.</translation>
    </message>
    <message>
        <source>Versie %@ · build %@</source>
        <translation>Versión %@ · compilación %@</translation>
    </message>
    <message>
        <source>Technische versiegegevens</source>
        <translation>Detalles técnicos de la versión</translation>
    </message>
    <message>
        <source>Niet geladen</source>
        <translation>No cargado</translation>
    </message>
    <message>
        <source>Versie</source>
        <translation>Versión</translation>
    </message>
    <message>
        <source>Build</source>
        <translation>Compilación</translation>
    </message>
    <message>
        <source>Engine SHA-256</source>
        <translation>SHA-256 del motor</translation>
    </message>
    <message>
        <source>SDK-helper SHA-256</source>
        <translation>SHA-256 del asistente SDK</translation>
    </message>
    <message>
        <source>Engine-herkomst</source>
        <translation>Origen del motor</translation>
    </message>
    <message>
        <source>Open-sourcelicenties</source>
        <translation>Licencias de código abierto</translation>
    </message>
</context>
<context>
    <name>app::HelpView</name>
    <message>
        <source>Reelkeep Help</source>
        <translation>Ayuda de Reelkeep</translation>
    </message>
    <message>
        <source>Je schijf blijft zoals hij is</source>
        <translation>Tu disco se queda como está</translation>
    </message>
    <message>
        <source>Wat je herstelt wordt als nieuw bestand naar een andere schijf geschreven. Bestaande bestanden worden nooit overschreven.</source>
        <translation>Lo que recuperas se escribe como archivo nuevo en otro disco. Los archivos existentes nunca se sobrescriben.</translation>
    </message>
    <message>
        <source>Gebruik de schijf niet meer tot je klaar bent: alles wat erop wordt geschreven kan beeld overschrijven dat er nu nog staat.</source>
        <translation>No uses el disco hasta que termines: cualquier cosa que se escriba en él puede sobrescribir imágenes que aún están ahí.</translation>
    </message>
    <message>
        <source>De eerste keer</source>
        <translation>La primera vez</translation>
    </message>
    <message>
        <source>Zo werkt het</source>
        <translation>Cómo funciona</translation>
    </message>
    <message>
        <source>Kies de schijf waarop je beelden stonden en laat Reelkeep zoeken. Het leest de hele schijf één keer; bij een grote schijf duurt dat uren. Je kunt stoppen en later verdergaan.</source>
        <translation>Elige el disco en el que estaban tus imágenes y deja que Reelkeep busque. Lee todo el disco una vez; en un disco grande eso lleva horas. Puedes parar y continuar más tarde.</translation>
    </message>
    <message>
        <source>Je ziet één lijst met wat terug kan: bestanden die nog heel zijn, en opnamen die beeld voor beeld worden herbouwd. Waar dat kan, bekijk je ze eerst.</source>
        <translation>Ves una sola lista con lo que se puede recuperar: archivos que siguen enteros y grabaciones que se reconstruyen fotograma a fotograma. Cuando es posible, los ves primero.</translation>
    </message>
    <message>
        <source>Kies wat je wilt en haal het terug, naar een andere schijf met genoeg vrije ruimte. Nooit naar de schijf waarvan je herstelt.</source>
        <translation>Elige lo que quieras y recupéralo, en otro disco con suficiente espacio libre. Nunca en el disco desde el que recuperas.</translation>
    </message>
    <message>
        <source>Speel daarna af wat belangrijk is, van begin tot eind.</source>
        <translation>Después reproduce lo importante, de principio a fin.</translation>
    </message>
    <message>
        <source>Wat een resultaat betekent</source>
        <translation>Qué significa un resultado</translation>
    </message>
    <message>
        <source>Gevonden: de scan herkent beeld op de schijf. Het is daarmee nog niet hersteld.</source>
        <translation>Encontrado: el escaneo reconoce imágenes en el disco. Eso no significa que ya estén recuperadas.</translation>
    </message>
    <message>
        <source>Preview: beelden ervan zijn gedecodeerd en je kunt ze bekijken. Andere beelden kunnen nog ontbreken of beschadigd zijn.</source>
        <translation>Vista previa: se han decodificado fotogramas y puedes verlos. Otros fotogramas pueden faltar o estar dañados.</translation>
    </message>
    <message>
        <source>Teruggehaald: er is een nieuw bestand geschreven en gecontroleerd. Dat bewijst niet dat elk beeld afspeelt; speel belangrijke opnamen daarom helemaal af.</source>
        <translation>Recuperado: se ha escrito y comprobado un archivo nuevo. Eso no demuestra que se reproduzca cada fotograma; por eso reproduce enteras las grabaciones importantes.</translation>
    </message>
    <message>
        <source>Formaten en grenzen</source>
        <translation>Formatos y límites</translation>
    </message>
    <message>
        <source>Bestanden die nog heel zijn, komen terug zoals ze waren: in hun eigen formaat, met geluid en mappen, zonder omzetten.</source>
        <translation>Los archivos que siguen enteros vuelven tal como eran: en su propio formato, con sonido y carpetas, sin conversión.</translation>
    </message>
    <message>
        <source>Beschadigde opnamen worden beeld voor beeld herbouwd: Blackmagic RAW, ProRes, H.264, H.265, MPEG-2, RED, Canon RAW en Nikon RAW. Een herbouwde opname komt naast een exacte kopie van wat er op de schijf stond. Blackmagic RAW komt terug in stukken, zonder de stukken die te zwaar beschadigd zijn.</source>
        <translation>Las grabaciones dañadas se reconstruyen fotograma a fotograma: Blackmagic RAW, ProRes, H.264, H.265, MPEG-2, RED, Canon RAW y Nikon RAW. Una grabación reconstruida va acompañada de una copia exacta de lo que había en el disco. Blackmagic RAW vuelve en fragmentos, sin los fragmentos demasiado dañados.</translation>
    </message>
    <message>
        <source>Geluid komt mee waar het nog op de schijf staat. Beeld dat ontbreekt, wordt opgevuld met het beeld ervoor of weggelaten; het resultaat zegt wat er is gebeurd.</source>
        <translation>El sonido se recupera donde aún está en el disco. Los fotogramas que faltan se rellenan con el fotograma anterior o se omiten; el resultado indica lo que ha pasado.</translation>
    </message>
    <message>
        <source>Mist een opname het deel dat zegt hoe de camera was ingesteld, dan is een hele opname van dezelfde camera met dezelfde instellingen nodig. Staat die niet op de schijf, kies dan een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf.</source>
        <translation>Si a una grabación le falta la parte que indica cómo estaba configurada la cámara, hace falta una grabación completa de la misma cámara con los mismos ajustes. Si no hay ninguna en el disco, elige una carpeta con esa grabación mediante «Elegir una grabación completa de la misma cámara…» en el menú junto al disco.</translation>
    </message>
    <message>
        <source>Alleen voor Blackmagic RAW is de gratis software Blackmagic RAW van Blackmagic Design nodig, versie %@. Reelkeep zegt het als een schijf zulke opnamen heeft en de software ontbreekt.</source>
        <translation>Solo Blackmagic RAW necesita el software gratuito Blackmagic RAW de Blackmagic Design, versión %@. Reelkeep te avisa cuando un disco tiene esas grabaciones y falta el software.</translation>
    </message>
    <message>
        <source>Beeld dat is overschreven is weg. Geen enkel programma haalt dat terug. Daarom zie je eerst wat er is gevonden.</source>
        <translation>Las imágenes sobrescritas se han perdido. Ningún programa puede recuperarlas. Por eso primero ves lo que se ha encontrado.</translation>
    </message>
    <message>
        <source>Nieuwe versies installeer je vanuit het programma. Tijdens een scan, voorbereiding of export wordt niets gezocht of geïnstalleerd.</source>
        <translation>Las versiones nuevas se instalan desde el programa. Durante un escaneo, una preparación o una exportación no se busca ni se instala nada.</translation>
    </message>
    <message>
        <source>Verwijderen en bijwerken</source>
        <translation>Eliminar y actualizar</translation>
    </message>
    <message>
        <source>Installeer Reelkeep als beheerder in %@ en open het daar. Staat het ergens anders, dan biedt het aan zichzelf daarheen te kopiëren.</source>
        <translation>Instala Reelkeep como administrador en %@ y ábrelo allí. Si está en otro sitio, se ofrece a copiarse allí.</translation>
    </message>
    <message>
        <source>Linux kent geen toestemming per programma om schijven te lezen: de systeemhelper leest ze als root. Heeft een beheerder zijn dienst in systemd van schijven afgeschermd, dan wijst Reelkeep je de weg.</source>
        <translation>Linux no tiene un permiso por programa para leer discos: el asistente del sistema los lee como root. Si un administrador ha aislado su servicio de los discos en systemd, Reelkeep te indica el camino.</translation>
    </message>
    <message>
        <source>Onder Instellingen verwijder je Reelkeep van deze computer, met de systeemhelper en de opgeslagen scans. Je geëxporteerde bestanden en je werkmap blijven staan.</source>
        <translation>En Ajustes eliminas Reelkeep de este ordenador, con el asistente del sistema y los escaneos guardados. Tus archivos exportados y tu carpeta de trabajo se conservan.</translation>
    </message>
    <message>
        <source>Reelkeep leest de schijf waarvan je herstelt en verandert er niets aan. Een schijf die het beschermt wordt alleen-lezen geopend, zodat ook Linux er niets op schrijft.</source>
        <translation>Reelkeep lee el disco del que recuperas y no cambia nada en él. Un disco que protege se abre en solo lectura, para que tampoco Linux escriba nada en él.</translation>
    </message>
    <message>
        <source>Reelkeep registreert een systeemhelper bij systemd, die je schijf alleen-lezen opent. pkexec vraagt daarvoor om het wachtwoord van een beheerder. Ontbreekt pkexec, dan toont Reelkeep het commando dat een beheerder als root in een terminal uitvoert.</source>
        <translation>Reelkeep registra en systemd un asistente del sistema que abre tu disco en solo lectura. Para ello, pkexec pide la contraseña de un administrador. Si falta pkexec, Reelkeep muestra el comando que un administrador ejecuta como root en una terminal.</translation>
    </message>
    <message>
        <source>Sluit je schijf pas aan als Reelkeep zegt dat het kan. Dan opent het hem alleen-lezen, zodat Linux er niets op schrijft.</source>
        <translation>Conecta tu disco solo cuando Reelkeep diga que puedes. Entonces lo abre en solo lectura, para que Linux no escriba nada en él.</translation>
    </message>
    <message>
        <source>Ben je klaar, kies dan ‘Schijf veilig uitwerpen’. Reelkeep werpt de schijf uit met udisks2 (udisksctl, uit het pakket udisks2), namens jou en zonder wachtwoord; daarna kun je hem loskoppelen.</source>
        <translation>Cuando termines, elige «Expulsar el disco de forma segura». Reelkeep expulsa el disco con udisks2 (udisksctl, del paquete udisks2), en tu nombre y sin contraseña; después puedes desconectarlo.</translation>
    </message>
</context>
<context>
    <name>app::SettingsView</name>
    <message>
        <source>Werkmap</source>
        <translation>Carpeta de trabajo</translation>
    </message>
    <message>
        <source>Kies werkmap…</source>
        <translation>Elegir carpeta de trabajo…</translation>
    </message>
    <message>
        <source>Reelkeep bewaart zijn werkbestanden en herstelresultaten onder deze map. Aan de schijf waarvan je herstelt verandert niets.</source>
        <translation>Reelkeep guarda sus archivos de trabajo y los resultados de la recuperación en esta carpeta. Nada cambia en el disco desde el que recuperas.</translation>
    </message>
    <message>
        <source>Systeemhelper</source>
        <translation>Asistente del sistema</translation>
    </message>
    <message>
        <source>Registreer systeemhelper</source>
        <translation>Registrar asistente del sistema</translation>
    </message>
    <message>
        <source>Deze build staat geen helperregistratie toe.</source>
        <translation>Esta compilación no permite registrar el asistente.</translation>
    </message>
    <message>
        <source>Toon in bestandsbeheer</source>
        <translation>Mostrar en el gestor de archivos</translation>
    </message>
    <message>
        <source>Zet systeemhelper aan</source>
        <translation>Activar el asistente del sistema</translation>
    </message>
    <message>
        <source>Open werkmap</source>
        <translation>Abrir carpeta de trabajo</translation>
    </message>
</context>
<context>
    <name>app::braw_export_texts</name>
    <message>
        <source>Bereid deze beelden opnieuw voor voordat je BRAW exporteert. De bewaarde keuze moet exact tegen de bronbeelden worden gecontroleerd.</source>
        <translation>Vuelve a preparar estas imágenes antes de exportar en BRAW. La selección guardada debe comprobarse exactamente con los fotogramas de origen.</translation>
    </message>
    <message>
        <source>Er is niet genoeg vrije ruimte voor de BRAW-export. Maak ruimte vrij of kies een andere bestemming en probeer het opnieuw.</source>
        <translation>No hay suficiente espacio libre para la exportación BRAW. Libera espacio o elige otro destino e inténtalo de nuevo.</translation>
    </message>
    <message>
        <source>Sommige teruggehaalde RAW-beelden kunnen niet worden gelezen. Deze BRAW-export is niet opgeslagen. Probeer de gerepareerde ProRes-export.</source>
        <translation>Algunos fotogramas RAW recuperados no se pueden leer. Esta exportación BRAW no se ha guardado. Prueba la exportación ProRes reparada.</translation>
    </message>
    <message>
        <source>BRAW-deel %@ van %@ lezen: beeld %@ van %@…</source>
        <translation>Leyendo la parte BRAW %@ de %@: fotograma %@ de %@…</translation>
    </message>
    <message>
        <source>BRAW-deel %@ van %@ controleren: beeld %@ van %@…</source>
        <translation>Comprobando la parte BRAW %@ de %@: fotograma %@ de %@…</translation>
    </message>
</context>
<context>
    <name>app::SimplePreviewGallery</name>
    <message>
        <source>Beeld %@</source>
        <translation>Fotograma %@</translation>
    </message>
    <message>
        <source>Steekproef %@ van %@</source>
        <translation>Muestra %@ de %@</translation>
    </message>
    <message>
        <source>Video %@</source>
        <translation>Vídeo %@</translation>
    </message>
    <message>
        <source>Sluiten</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Voorbeeld laden…</source>
        <translation>Cargando vista previa…</translation>
    </message>
    <message>
        <source>Maak voorbeeld</source>
        <translation>Crear vista previa</translation>
    </message>
    <message>
        <source>Klein voorbeeldfilmpje met watermerk</source>
        <translation>Pequeño vídeo de vista previa con marca de agua</translation>
    </message>
    <message>
        <source>Een reeks gevonden steekproeven; dit is geen doorlopend herstelde video.</source>
        <translation>Una serie de muestras encontradas; no es un vídeo recuperado de forma continua.</translation>
    </message>
    <message>
        <source>Vorig beeld</source>
        <translation>Fotograma anterior</translation>
    </message>
    <message>
        <source>Volgend beeld</source>
        <translation>Fotograma siguiente</translation>
    </message>
    <message>
        <source>Deze beelden zijn steekproeven, geen volledige afspeelcontrole.</source>
        <translation>Estos fotogramas son muestras, no una comprobación completa de reproducción.</translation>
    </message>
    <message>
        <source>Alleen beeld · geen audio</source>
        <translation>Solo imagen · sin audio</translation>
    </message>
    <message>
        <source>Geen voorbeeld beschikbaar.</source>
        <translation>No hay vista previa disponible.</translation>
    </message>
    <message>
        <source>%@ van %@ steekproeven beschikbaar</source>
        <translation>%@ de %@ muestras disponibles</translation>
    </message>
</context>
<context>
    <name>app::CopiedCategory</name>
    <message>
        <source>Alles</source>
        <translation>Todo</translation>
    </message>
    <message>
        <source>Geen</source>
        <translation>Ninguno</translation>
    </message>
    <message>
        <source>%@ bestand</source>
        <translation>%@ archivo</translation>
    </message>
    <message>
        <source>%@ bestanden</source>
        <translation>%@ archivos</translation>
    </message>
    <message>
        <source>%@ gekozen</source>
        <translation>%@ elegidos</translation>
    </message>
</context>
<context>
    <name>app::CopiedGroup</name>
    <message>
        <source>Teruggekopieerd zoals ze waren</source>
        <translation>Copiados tal como estaban</translation>
    </message>
    <message>
        <source>Hele bestanden in hun eigen formaat, met hun geluid en mappen. Zonder limiet.</source>
        <translation>Archivos completos en su propio formato, con su sonido y carpetas. Sin límite.</translation>
    </message>
    <message>
        <source>%@ opname kon niet worden beoordeeld in de tijd die de lijst neemt. Ze wordt teruggekopieerd zoals ze is: of ze opent, is niet bekend, en als ze beschadigd is, wordt ze niet herbouwd.</source>
        <translation>%@ grabación no se pudo evaluar en el tiempo que tarda la lista. Se copia tal como está: no se sabe si se abre y, si está dañada, no se reconstruye.</translation>
    </message>
    <message>
        <source>%@ opnamen konden niet worden beoordeeld in de tijd die de lijst neemt. Ze worden teruggekopieerd zoals ze zijn: of ze openen, is niet bekend, en een beschadigde ertussen wordt niet herbouwd.</source>
        <translation>%@ grabaciones no se pudieron evaluar en el tiempo que tarda la lista. Se copian tal como están: no se sabe si se abren, y una dañada entre ellas no se reconstruye.</translation>
    </message>
</context>
<context>
    <name>app::FindingsListModel</name>
    <message>
        <source>Toon meer</source>
        <translation>Mostrar más</translation>
    </message>
    <message>
        <source>Selecteer bestand %@</source>
        <translation>Seleccionar archivo %@</translation>
    </message>
</context>
<context>
    <name>app::GroupHeader</name>
    <message>
        <source>Alles</source>
        <translation>Todo</translation>
    </message>
    <message>
        <source>Geen</source>
        <translation>Ninguno</translation>
    </message>
    <message>
        <source>%@ van %@ gekozen</source>
        <translation>%@ de %@ elegidos</translation>
    </message>
</context>
<context>
    <name>app::RecoveryBar</name>
    <message>
        <source>Opslaan in</source>
        <translation>Guardar en</translation>
    </message>
    <message>
        <source>Kies…</source>
        <translation>Elegir…</translation>
    </message>
    <message>
        <source>Nog niets om te kiezen. Wat de zoektocht vindt, kun je hier kiezen.</source>
        <translation>Aún no hay nada que elegir. Lo que encuentre la búsqueda podrás elegirlo aquí.</translation>
    </message>
    <message>
        <source>Kies wat je wilt terughalen.</source>
        <translation>Elige lo que quieres recuperar.</translation>
    </message>
    <message>
        <source>%@ bestand om terug te kopiëren · %@</source>
        <translation>%@ archivo para copiar · %@</translation>
    </message>
    <message>
        <source>%@ bestanden om terug te kopiëren · %@</source>
        <translation>%@ archivos para copiar · %@</translation>
    </message>
    <message>
        <source>%@ opname om te herbouwen · %@ aan beeld</source>
        <translation>%@ grabación para reconstruir · %@ de imagen</translation>
    </message>
    <message>
        <source>%@ opnamen om te herbouwen · %@ aan beeld</source>
        <translation>%@ grabaciones para reconstruir · %@ de imagen</translation>
    </message>
    <message>
        <source>Een map op een andere schijf</source>
        <translation>Una carpeta en otro disco</translation>
    </message>
    <message>
        <source>Terughalen…</source>
        <translation>Recuperar…</translation>
    </message>
    <message>
        <source>%@ onderdeel terughalen…</source>
        <translation>Recuperar %@ elemento…</translation>
    </message>
    <message>
        <source>%@ onderdelen terughalen…</source>
        <translation>Recuperar %@ elementos…</translation>
    </message>
</context>
<context>
    <name>app::fragment_export_texts</name>
    <message>
        <source>Kies een map op een andere schijf voor je delen</source>
        <translation>Elige una carpeta en otro disco para tus fragmentos</translation>
    </message>
    <message>
        <source>Blackmagic RAW herbouwen: %@ van %@…</source>
        <translation>Reconstruyendo Blackmagic RAW: %@ de %@…</translation>
    </message>
    <message>
        <source>%@ Blackmagic RAW-opname is herbouwd en zonder watermerk bewaard.</source>
        <translation>%@ grabación Blackmagic RAW se ha reconstruido y guardado sin marca de agua.</translation>
    </message>
    <message>
        <source>%@ Blackmagic RAW-opnamen zijn herbouwd en zonder watermerk bewaard.</source>
        <translation>%@ grabaciones Blackmagic RAW se han reconstruido y guardado sin marca de agua.</translation>
    </message>
    <message>
        <source>Alleen beeld: een ProRes-kopie bevat geen geluid.</source>
        <translation>Solo imagen: una copia ProRes no contiene sonido.</translation>
    </message>
    <message>
        <source>Het herbouwen van Blackmagic RAW is gestopt. Wat klaar was, blijft bewaard.</source>
        <translation>La reconstrucción de Blackmagic RAW se ha detenido. Lo que estaba terminado se conserva.</translation>
    </message>
    <message>
        <source>Het herbouwen van Blackmagic RAW is mislukt: %@. Wat klaar was, blijft bewaard.</source>
        <translation>La reconstrucción de Blackmagic RAW ha fallado: %@. Lo que estaba terminado se conserva.</translation>
    </message>
    <message>
        <source>Het referentieprofiel van deze preview is niet beschikbaar. Kies dezelfde referentiemap en probeer het opnieuw.</source>
        <translation>El perfil de referencia de esta vista previa no está disponible. Elige la misma carpeta de referencia y vuelve a intentarlo.</translation>
    </message>
</context>
<context>
    <name>app::movie_picture_texts</name>
    <message>
        <source>Blackmagic RAW herbouwen: %@ van %@, beeld %@ van %@…</source>
        <translation>Reconstruyendo Blackmagic RAW: %@ de %@, fotograma %@ de %@…</translation>
    </message>
</context>
<context>
    <name>app::PhysicalDeviceSelectionView</name>
    <message>
        <source>Gevonden schijf</source>
        <translation>Disco encontrado</translation>
    </message>
    <message>
        <source>Geen externe schijf gevonden</source>
        <translation>No se encontró ningún disco externo</translation>
    </message>
    <message>
        <source>Sluit de schijf aan en kies Vernieuw.</source>
        <translation>Conecta el disco y elige Actualizar.</translation>
    </message>
    <message>
        <source>Veilige systeemtoegang is klaar</source>
        <translation>El acceso seguro al sistema está listo</translation>
    </message>
    <message>
        <source>Geef toestemming</source>
        <translation>Dar permiso</translation>
    </message>
    <message>
        <source>Systeemtoegang wordt automatisch voorbereid</source>
        <translation>El acceso al sistema se prepara automáticamente</translation>
    </message>
    <message>
        <source>Met Start veilige scan wordt de schijf automatisch gecontroleerd, tijdelijk ontkoppeld en uitsluitend read-only gelezen. De bron wordt nooit gewijzigd.</source>
        <translation>Con Iniciar análisis seguro, el disco se comprueba automáticamente, se desmonta temporalmente y se lee solo en modo de lectura. El origen nunca se modifica.</translation>
    </message>
    <message>
        <source>Fysieke scanjobs</source>
        <translation>Trabajos de análisis físico</translation>
    </message>
    <message>
        <source>Vernieuw</source>
        <translation>Actualizar</translation>
    </message>
    <message>
        <source>Kies de schijf die je wilt scannen.</source>
        <translation>Elige el disco que quieres analizar.</translation>
    </message>
    <message>
        <source>Eenmalig het wachtwoord van een beheerder is nodig (pkexec)</source>
        <translation>Se necesita una vez la contraseña de un administrador (pkexec)</translation>
    </message>
</context>
<context>
    <name>app::PhysicalExtractionCard</name>
    <message>
        <source>Toon bewijs</source>
        <translation>Mostrar evidencia</translation>
    </message>
    <message>
        <source>Maak BRAW + preview</source>
        <translation>Crear BRAW + vista previa</translation>
    </message>
    <message>
        <source>Video-only BRAW opgebouwd</source>
        <translation>BRAW solo vídeo creado</translation>
    </message>
    <message>
        <source>Toon herstelde BRAW</source>
        <translation>Mostrar BRAW recuperado</translation>
    </message>
    <message>
        <source>Toon previewbestanden</source>
        <translation>Mostrar archivos de vista previa</translation>
    </message>
    <message>
        <source>Groep #%@ · %@</source>
        <translation>Grupo n.º %@ · %@</translation>
    </message>
    <message>
        <source>%@ frames · %@ · %@</source>
        <translation>%@ fotogramas · %@ · %@</translation>
    </message>
    <message>
        <source>SHA-256 %@</source>
        <translation>SHA-256: %@</translation>
    </message>
</context>
<context>
    <name>app::PhysicalGroupList</name>
    <message>
        <source>Groep #%@ · %@ × %@</source>
        <translation>Grupo n.º %@ · %@ × %@</translation>
    </message>
    <message>
        <source>%@ frames · %@ · %@</source>
        <translation>%@ fotogramas · %@ · %@</translation>
    </message>
    <message>
        <source>Kies</source>
        <translation>Elegir</translation>
    </message>
    <message>
        <source>Gekozen</source>
        <translation>Elegido</translation>
    </message>
    <message>
        <source>Gevonden videogroepen</source>
        <translation>Grupos de vídeo encontrados</translation>
    </message>
</context>
<context>
    <name>app::PhysicalScanJobView</name>
    <message>
        <source>Gelezen in deze doorgang</source>
        <translation>Leído en esta pasada</translation>
    </message>
    <message>
        <source>Alleen de 128 grootste groepen worden in deze eerste GUI-laag getoond.</source>
        <translation>En esta primera vista solo se muestran los 128 grupos más grandes.</translation>
    </message>
    <message>
        <source>Exact framebewijs; nog niet afspeelbaar</source>
        <translation>Evidencia exacta de fotogramas; aún no reproducible</translation>
    </message>
    <message>
        <source>Extracties</source>
        <translation>Extracciones</translation>
    </message>
    <message>
        <source>Annuleer</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Hervat vanaf checkpoint</source>
        <translation>Reanudar desde el punto de control</translation>
    </message>
    <message>
        <source>Checkpoint bewaard</source>
        <translation>Punto de control guardado</translation>
    </message>
    <message>
        <source>Scan %@</source>
        <translation>Análisis %@</translation>
    </message>
    <message>
        <source>%@ geldige frames · %@ afgewezen · %@ fysieke groepen</source>
        <translation>%@ fotogramas válidos · %@ rechazados · %@ grupos físicos</translation>
    </message>
    <message>
        <source>Gevonden video’s (%@)</source>
        <translation>Vídeos encontrados (%@)</translation>
    </message>
    <message>
        <source>Extraheer groep #%@ veilig</source>
        <translation>Extraer el grupo n.º %@ de forma segura</translation>
    </message>
</context>
<context>
    <name>app::PreviewPictureArea</name>
    <message>
        <source>Previewbeeld ontbreekt</source>
        <translation>Falta la imagen de vista previa</translation>
    </message>
    <message>
        <source>%@ / %@</source>
        <translation>%@ / %@</translation>
    </message>
    <message>
        <source>Watermerkpreview beeld %@ van %@</source>
        <translation>Vista previa con marca de agua, imagen %@ de %@</translation>
    </message>
</context>
<context>
    <name>app::WatermarkedPreviewPlayer</name>
    <message>
        <source>Watermerkpreview</source>
        <translation>Vista previa con marca de agua</translation>
    </message>
    <message>
        <source>%@ beelden · zonder audio</source>
        <translation>%@ imágenes · sin audio</translation>
    </message>
    <message>
        <source>Dit is een verspreide, afgeleide preview. Het watermerk is permanent in ieder beeld gebrand; audio en niet-getoonde frames zijn niet beoordeeld.</source>
        <translation>Esta es una vista previa dispersa y derivada. La marca de agua está grabada de forma permanente en cada imagen; el audio y los fotogramas no mostrados no se han evaluado.</translation>
    </message>
</context>
<context>
    <name>app::SearchStepRow</name>
    <message>
        <source>gestopt</source>
        <translation>detenido</translation>
    </message>
    <message>
        <source>bezig</source>
        <translation>en curso</translation>
    </message>
    <message>
        <source>wacht</source>
        <translation>en espera</translation>
    </message>
    <message>
        <source>klaar</source>
        <translation>listo</translation>
    </message>
    <message>
        <source>%@: %@, %@</source>
        <translation>%@: %@, %@</translation>
    </message>
</context>
<context>
    <name>app::LongTaskPowerNotice</name>
    <message>
        <source>Je computer werkt op de batterij. Sluit de lader aan en houd het deksel open: met het deksel dicht pauzeert het werk tot de computer weer wakker wordt.</source>
        <translation>Tu ordenador funciona con batería. Conecta el cargador y mantén la tapa abierta: con la tapa cerrada, el trabajo se pausa hasta que el ordenador vuelva a activarse.</translation>
    </message>
</context>
<context>
    <name>app::SearchProgressCard</name>
    <message>
        <source>Deze schijf wordt doorzocht</source>
        <translation>Se está buscando en este disco</translation>
    </message>
    <message>
        <source>Wat er gevonden wordt, komt in de lijst hieronder. Je kunt al bestanden terughalen terwijl er gezocht wordt.</source>
        <translation>Lo que se encuentre aparece en la lista de abajo. Ya puedes recuperar archivos mientras se busca.</translation>
    </message>
    <message>
        <source>Stop voorlopig</source>
        <translation>Detener por ahora</translation>
    </message>
    <message>
        <source>Het zoeken stopte voordat de hele schijf was gelezen</source>
        <translation>La búsqueda se detuvo antes de leer el disco entero</translation>
    </message>
    <message>
        <source>Probeer het opnieuw</source>
        <translation>Volver a intentarlo</translation>
    </message>
    <message>
        <source>Het zoeken is stilgezet voordat de hele schijf was gelezen</source>
        <translation>La búsqueda se pausó antes de leer el disco entero</translation>
    </message>
    <message>
        <source>Opnamen die hun naam kwijt zijn, kunnen nog ontbreken. Doorgaan controleert eerst wat al gelezen was.</source>
        <translation>Pueden faltar aún grabaciones que perdieron su nombre. Al continuar, primero se comprueba lo que ya se leyó.</translation>
    </message>
    <message>
        <source>Ga door</source>
        <translation>Continuar</translation>
    </message>
    <message>
        <source>Alleen de namen op deze schijf zijn gelezen</source>
        <translation>Solo se han leído los nombres de este disco</translation>
    </message>
    <message>
        <source>Lees de hele schijf één keer om opnamen te vinden die hun naam kwijt zijn. Bij een schijf van 1 TB kan dat een paar uur duren.</source>
        <translation>Lee el disco entero una vez para encontrar grabaciones que perdieron su nombre. En un disco de 1 TB puede tardar unas horas.</translation>
    </message>
    <message>
        <source>Lees de hele schijf</source>
        <translation>Leer el disco entero</translation>
    </message>
    <message>
        <source>Op deze schijf staat meer dan één zoektocht kon opsommen</source>
        <translation>Este disco contiene más de lo que una búsqueda pudo enumerar</translation>
    </message>
    <message>
        <source>Ga door om de opnamen te vinden die nog ontbreken.</source>
        <translation>Continúa para encontrar las grabaciones que aún faltan.</translation>
    </message>
    <message>
        <source>De namen op deze schijf moeten opnieuw worden gelezen</source>
        <translation>Hay que volver a leer los nombres de este disco</translation>
    </message>
    <message>
        <source>Reelkeep bewaart ze tot de computer opnieuw opstart. Het lezen ervan duurt ongeveer een minuut.</source>
        <translation>Reelkeep los guarda hasta que el ordenador se reinicia. Leerlos tarda alrededor de un minuto.</translation>
    </message>
    <message>
        <source>Lees ze opnieuw</source>
        <translation>Volver a leerlos</translation>
    </message>
    <message>
        <source>Er is nog niet gezocht naar bestanden die hun naam kwijt zijn</source>
        <translation>Aún no se han buscado archivos que perdieron su nombre</translation>
    </message>
    <message>
        <source>Reelkeep zoekt ze op de plekken die het lezen van de schijf heeft gevonden.</source>
        <translation>Reelkeep los busca en los lugares que encontró la lectura del disco.</translation>
    </message>
    <message>
        <source>Zoek ze</source>
        <translation>Buscarlos</translation>
    </message>
    <message>
        <source>Wachten op je schijf…</source>
        <translation>Esperando tu disco…</translation>
    </message>
    <message>
        <source>Het gaat vanzelf verder als de schijf terug is.</source>
        <translation>Continúa solo cuando el disco vuelva.</translation>
    </message>
    <message>
        <source>Stop met wachten</source>
        <translation>Dejar de esperar</translation>
    </message>
    <message>
        <source>Je Blackmagic RAW-opnamen worden klaargemaakt</source>
        <translation>Se están preparando tus grabaciones Blackmagic RAW</translation>
    </message>
    <message>
        <source>Elke opname verschijnt in de lijst zodra ze klaar is, en kan dan worden gekozen.</source>
        <translation>Cada grabación aparece en la lista en cuanto está lista y entonces se puede elegir.</translation>
    </message>
    <message>
        <source>Pauzeer</source>
        <translation>Pausar</translation>
    </message>
    <message>
        <source>Blackmagic RAW-opnamen wachten om te worden klaargemaakt</source>
        <translation>Hay grabaciones Blackmagic RAW esperando a prepararse</translation>
    </message>
    <message>
        <source>Ze kunnen worden gekozen zodra hun beelden zijn gelezen.</source>
        <translation>Se podrán elegir en cuanto se lean sus fotogramas.</translation>
    </message>
    <message>
        <source>%@ Blackmagic RAW-opname kon niet worden klaargemaakt</source>
        <translation>%@ grabación Blackmagic RAW no se pudo preparar</translation>
    </message>
    <message>
        <source>%@ Blackmagic RAW-opnamen konden niet worden klaargemaakt</source>
        <translation>%@ grabaciones Blackmagic RAW no se pudieron preparar</translation>
    </message>
    <message>
        <source>Een Blackmagic RAW-opname wordt gelezen met een hele opname van dezelfde camera. Kies een map waar er een in staat, of probeer het opnieuw.</source>
        <translation>Una grabación Blackmagic RAW se lee con una grabación completa de la misma cámara. Elige una carpeta que contenga una o vuelve a intentarlo.</translation>
    </message>
    <message>
        <source>Kies een map…</source>
        <translation>Elegir una carpeta…</translation>
    </message>
</context>
<context>
    <name>app::RecoveryListView</name>
    <message>
        <source>Probeer het opnieuw</source>
        <translation>Volver a intentarlo</translation>
    </message>
    <message>
        <source>Wat terug kan</source>
        <translation>Lo que se puede recuperar</translation>
    </message>
    <message>
        <source>Kies wat je wilt. Alles wordt op een andere schijf bewaard, nooit op deze.</source>
        <translation>Elige lo que quieras. Todo se guarda en otro disco, nunca en este.</translation>
    </message>
    <message>
        <source>De lijst van deze schijf kon niet worden gelezen.</source>
        <translation>No se pudo leer la lista de este disco.</translation>
    </message>
    <message>
        <source>Lees de lijst opnieuw</source>
        <translation>Volver a leer la lista</translation>
    </message>
    <message>
        <source>Er kon niet worden gezocht naar bestanden die hun naam kwijt zijn.</source>
        <translation>No se pudieron buscar archivos que perdieron su nombre.</translation>
    </message>
    <message>
        <source>Nog niets gevonden. Wat de zoektocht vindt, verschijnt hier.</source>
        <translation>Aún no se ha encontrado nada. Lo que encuentre la búsqueda aparece aquí.</translation>
    </message>
    <message>
        <source>Op deze schijf is niets gevonden dat terug kan.</source>
        <translation>No se encontró nada recuperable en este disco.</translation>
    </message>
</context>
<context>
    <name>app::ReadOnlyDrivesNotice</name>
    <message>
        <source>%@ is aangesloten terwijl Reelkeep zoekt, en daarom alleen-lezen gekoppeld: zo komt er niets op. Wil je daar opslaan wat terugkomt, geef hem dan vrij. Na het zoeken wordt hij vanzelf weer gewoon gekoppeld.</source>
        <translation>%@ se conectó mientras Reelkeep busca y por eso se montó como solo lectura: así no se escribe nada en él. Si quieres guardar allí lo que se recupere, libéralo. Tras la búsqueda se volverá a montar normalmente por sí solo.</translation>
    </message>
    <message>
        <source>Vrijgeven om op te slaan</source>
        <translation>Liberar para guardar</translation>
    </message>
</context>
<context>
    <name>app::RebuiltGroup</name>
    <message>
        <source>Beeld voor beeld herbouwd</source>
        <translation>Reconstruido fotograma a fotograma</translation>
    </message>
    <message>
        <source>Reelkeep kan geen RED-, Canon RAW- of Nikon RAW-opnamen afspelen. Hun beelden worden hier niet getoond, en een herbouwd bestand wordt niet afgespeeld om het te controleren: open het daarna in de software van de cameramaker of in DaVinci Resolve.</source>
        <translation>Reelkeep no puede reproducir grabaciones RED, Canon RAW ni Nikon RAW. Sus fotogramas no se muestran aquí y un archivo reconstruido no se reproduce para comprobarlo: ábrelo después en el software del fabricante de la cámara o en DaVinci Resolve.</translation>
    </message>
    <message>
        <source>Blackmagic RAW komt terug als</source>
        <translation>Blackmagic RAW vuelve como</translation>
    </message>
    <message>
        <source>Oorspronkelijk formaat · BRAW (.braw)</source>
        <translation>Formato original · BRAW (.braw)</translation>
    </message>
    <message>
        <source>Gerepareerde video · ProRes 422 (.mov)</source>
        <translation>Vídeo reparado · ProRes 422 (.mov)</translation>
    </message>
    <message>
        <source>Een bestand in het oorspronkelijke formaat bewaart elk beeld zoals het op de schijf staat: schade die deze previews opvullen met beelden ernaast, zit er nog in. Kies Gerepareerde video voor het beeld zoals je het hier ziet.</source>
        <translation>Un archivo en el formato original conserva cada fotograma tal como está en el disco: el daño que estas vistas previas rellenan con fotogramas vecinos sigue en él. Elige Vídeo reparado para la imagen tal como la ves aquí.</translation>
    </message>
    <message>
        <source>Beschadigde opnamen. Reelkeep maakt een nieuw bestand van elk beeld dat nog te lezen is. Waar beelden te zien zijn, bekijk ze voordat je kiest.</source>
        <translation>Grabaciones dañadas. Reelkeep crea un archivo nuevo con cada fotograma que aún se puede leer. Donde se vean fotogramas, míralos antes de elegir.</translation>
    </message>
    <message>
        <source>Beschadigde opnamen. Reelkeep maakt een nieuw bestand van elk beeld dat nog te lezen is.</source>
        <translation>Grabaciones dañadas. Reelkeep crea un archivo nuevo con cada fotograma que aún se puede leer.</translation>
    </message>
    <message>
        <source>Alleen beeld: een ProRes-kopie bevat geen geluid.</source>
        <translation>Solo imagen: una copia ProRes no contiene sonido.</translation>
    </message>
    <message>
        <source>Het geluid komt mee waar het nog op de schijf staat; waar het verloren ging, is het stil.</source>
        <translation>El sonido viene incluido donde aún está en el disco; donde se perdió, hay silencio.</translation>
    </message>
</context>
<context>
    <name>app::DiagnosisGroupListModel</name>
    <message>
        <source>#%@</source>
        <translation>#%@</translation>
    </message>
    <message>
        <source>%@ × %@ · %@ frames</source>
        <translation>%@ × %@ · %@ fotogramas</translation>
    </message>
    <message>
        <source>%@ · %@ · %@</source>
        <translation>%@ · %@ · %@</translation>
    </message>
    <message>
        <source>Herstelkeuze</source>
        <translation>Elección de restauración</translation>
    </message>
    <message>
        <source>Kies</source>
        <translation>Elegir</translation>
    </message>
</context>
<context>
    <name>app::DiagnosisGroupList</name>
    <message>
        <source>Geen groepen gevonden</source>
        <translation>No se encontraron grupos</translation>
    </message>
</context>
<context>
    <name>app::DiagnosisRestoreSection</name>
    <message>
        <source>Gekozen video</source>
        <translation>Vídeo elegido</translation>
    </message>
    <message>
        <source>Groep #%@</source>
        <translation>Grupo n.º %@</translation>
    </message>
    <message>
        <source>Geen</source>
        <translation>Ninguno</translation>
    </message>
    <message>
        <source>Herstelde BRAW is gereed</source>
        <translation>El BRAW restaurado está listo</translation>
    </message>
    <message>
        <source>Toon herstelde video in map</source>
        <translation>Mostrar el vídeo restaurado en la carpeta</translation>
    </message>
    <message>
        <source>Herstel geselecteerde video</source>
        <translation>Restaurar el vídeo seleccionado</translation>
    </message>
    <message>
        <source>Maak watermerkpreview</source>
        <translation>Crear vista previa con marca de agua</translation>
    </message>
    <message>
        <source>Toon previewbestanden</source>
        <translation>Mostrar archivos de vista previa</translation>
    </message>
    <message>
        <source>Toon previewrapport</source>
        <translation>Mostrar el informe de vista previa</translation>
    </message>
</context>
<context>
    <name>app::DiagnosisSummaryView</name>
    <message>
        <source>Diagnoseoverzicht</source>
        <translation>Resumen del diagnóstico</translation>
    </message>
    <message>
        <source>Categorie</source>
        <translation>Categoría</translation>
    </message>
    <message>
        <source>Bewijssterkte</source>
        <translation>Solidez de la evidencia</translation>
    </message>
    <message>
        <source>Geldige frames</source>
        <translation>Fotogramas válidos</translation>
    </message>
    <message>
        <source>Afgewezen kandidaten</source>
        <translation>Candidatos rechazados</translation>
    </message>
    <message>
        <source>Kandidaatgroepen</source>
        <translation>Grupos candidatos</translation>
    </message>
    <message>
        <source>Selecteerbare groepen</source>
        <translation>Grupos seleccionables</translation>
    </message>
    <message>
        <source>Geselecteerde frames</source>
        <translation>Fotogramas seleccionados</translation>
    </message>
    <message>
        <source>Geselecteerde bytes</source>
        <translation>Bytes seleccionados</translation>
    </message>
    <message>
        <source>Gevonden videogroepen</source>
        <translation>Grupos de vídeo encontrados</translation>
    </message>
    <message>
        <source>Exact gehashte frames</source>
        <translation>Fotogramas con hash exacto</translation>
    </message>
    <message>
        <source>Direct SDK-geschikt</source>
        <translation>Aptos directamente para el SDK</translation>
    </message>
    <message>
        <source>Eerst reconstructie nodig</source>
        <translation>Primero requieren reconstrucción</translation>
    </message>
    <message>
        <source>Previewbestanden aanwezig</source>
        <translation>Archivos de vista previa presentes</translation>
    </message>
    <message>
        <source>Preview-evidence</source>
        <translation>Evidencia de vista previa</translation>
    </message>
    <message>
        <source>Herstel geselecteerde video</source>
        <translation>Restaurar el vídeo seleccionado</translation>
    </message>
    <message>
        <source>Technische herstelinstellingen (engineering)</source>
        <translation>Ajustes técnicos de restauración (ingeniería)</translation>
    </message>
</context>
<context>
    <name>app::RecoveryStepsView</name>
    <message>
        <source>Deze stap kopieert uitsluitend opnieuw gevalideerde framebytes naar een nieuw bestand. Het bronbestand blijft alleen-lezen.</source>
        <translation>Este paso solo copia bytes de fotogramas revalidados en un archivo nuevo. El archivo de origen sigue siendo de solo lectura.</translation>
    </message>
    <message>
        <source>Gekozen groep</source>
        <translation>Grupo elegido</translation>
    </message>
    <message>
        <source>Catalogus SHA-256</source>
        <translation>SHA-256 del catálogo</translation>
    </message>
    <message>
        <source>Ik begrijp dat dit een exact framepakket maakt, nog geen speelbare BRAW</source>
        <translation>Entiendo que esto crea un paquete de fotogramas exacto, todavía no un BRAW reproducible</translation>
    </message>
    <message>
        <source>Extraheer gekozen groep</source>
        <translation>Extraer el grupo elegido</translation>
    </message>
    <message>
        <source>Exact framepakket veilig aangemaakt</source>
        <translation>Paquete de fotogramas exacto creado de forma segura</translation>
    </message>
    <message>
        <source>Groep</source>
        <translation>Grupo</translation>
    </message>
    <message>
        <source>Exacte bytes</source>
        <translation>Bytes exactos</translation>
    </message>
    <message>
        <source>Toon framepakket</source>
        <translation>Mostrar el paquete de fotogramas</translation>
    </message>
    <message>
        <source>Toon extractierapport</source>
        <translation>Mostrar el informe de extracción</translation>
    </message>
    <message>
        <source>Dit bestand is bewijs/input voor de volgende containersynthese; het is nog niet afspeelbaar.</source>
        <translation>Este archivo es prueba/entrada para la siguiente síntesis del contenedor; todavía no se puede reproducir.</translation>
    </message>
    <message>
        <source>Volgende stap: video-only BRAW bouwen</source>
        <translation>Siguiente paso: crear un BRAW solo de vídeo</translation>
    </message>
    <message>
        <source>De app maakt een nieuwe BRAW-container rond de exacte frames. Audio en opname-specifieke identiteit worden bewust niet overgenomen.</source>
        <translation>La app crea un contenedor BRAW nuevo alrededor de los fotogramas exactos. El audio y la identidad específica de la grabación no se trasladan a propósito.</translation>
    </message>
    <message>
        <source>Gezond compatibel BRAW-profiel</source>
        <translation>Perfil BRAW compatible en sano</translation>
    </message>
    <message>
        <source>Ik begrijp dat deze eerste herstelde BRAW alleen video bevat</source>
        <translation>Entiendo que este primer BRAW restaurado solo contiene vídeo</translation>
    </message>
    <message>
        <source>Bouw video-only BRAW</source>
        <translation>Crear BRAW solo de vídeo</translation>
    </message>
    <message>
        <source>Video-only BRAW structureel gevalideerd</source>
        <translation>BRAW solo de vídeo validado estructuralmente</translation>
    </message>
    <message>
        <source>Frames</source>
        <translation>Fotogramas</translation>
    </message>
    <message>
        <source>Grootte</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Sonido</translation>
    </message>
    <message>
        <source>Bewust weggelaten</source>
        <translation>Omitido a propósito</translation>
    </message>
    <message>
        <source>Toon herstelde BRAW</source>
        <translation>Mostrar BRAW recuperado</translation>
    </message>
    <message>
        <source>Toon syntheserapport</source>
        <translation>Mostrar el informe de síntesis</translation>
    </message>
    <message>
        <source>Laatste technische poort: officiële SDK</source>
        <translation>Última puerta técnica: SDK oficial</translation>
    </message>
    <message>
        <source>De app controleert de eerste, middelste en laatste unieke framepositie met de geïnstalleerde Blackmagic RAW SDK. Er worden geen previews of bronwijzigingen gemaakt.</source>
        <translation>La app comprueba la primera, la central y la última posición de fotograma única con el Blackmagic RAW SDK instalado. No se crean vistas previas ni se modifica el origen.</translation>
    </message>
    <message>
        <source>Ik geef toestemming voor read-only SDK-decode van maximaal drie controleframes</source>
        <translation>Autorizo la decodificación de solo lectura con el SDK de un máximo de tres fotogramas de control</translation>
    </message>
    <message>
        <source>Valideer met officiële SDK</source>
        <translation>Validar con el SDK oficial</translation>
    </message>
    <message>
        <source>Officiële SDK-validatie geslaagd</source>
        <translation>Validación con el SDK oficial superada</translation>
    </message>
    <message>
        <source>Officiële SDK-validatie gefaald</source>
        <translation>Validación con el SDK oficial fallida</translation>
    </message>
    <message>
        <source>SDK-versie</source>
        <translation>Versión del SDK</translation>
    </message>
    <message>
        <source>Frames gecontroleerd</source>
        <translation>Fotogramas comprobados</translation>
    </message>
    <message>
        <source>Frameposities</source>
        <translation>Posiciones de fotograma</translation>
    </message>
    <message>
        <source>Toon SDK-validatierapport</source>
        <translation>Mostrar el informe de validación del SDK</translation>
    </message>
    <message>
        <source>Officiële SDK-validatie is uitgevoerd.</source>
        <translation>Se ha realizado la validación con el SDK oficial.</translation>
    </message>
    <message>
        <source>Container, index en frames zijn gevalideerd; officiële SDK-decode volgt nog als aparte controle.</source>
        <translation>El contenedor, el índice y los fotogramas están validados; la decodificación con el SDK oficial sigue como control aparte.</translation>
    </message>
    <message>
        <source>decode + verwerking geslaagd</source>
        <translation>decodificación + procesamiento correctos</translation>
    </message>
    <message>
        <source>gefaald</source>
        <translation>fallido</translation>
    </message>
    <message>
        <source>Geen</source>
        <translation>Ninguno</translation>
    </message>
</context>
<context>
    <name>app::JobDetailView</name>
    <message>
        <source>Start / herstel</source>
        <translation>Iniciar / recuperar</translation>
    </message>
    <message>
        <source>Pauzeer</source>
        <translation>Pausar</translation>
    </message>
    <message>
        <source>Hervat</source>
        <translation>Reanudar</translation>
    </message>
    <message>
        <source>Annuleer</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Toon jobmap</source>
        <translation>Mostrar carpeta del trabajo</translation>
    </message>
    <message>
        <source>Bron SHA-256</source>
        <translation>SHA-256 de origen</translation>
    </message>
    <message>
        <source>Brongrootte</source>
        <translation>Tamaño de origen</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>Operación</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>Eventos</translation>
    </message>
    <message>
        <source>Herstarts</source>
        <translation>Reinicios</translation>
    </message>
    <message>
        <source>Forensische identiteit</source>
        <translation>Identidad forense</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Pad</source>
        <translation>Ruta</translation>
    </message>
    <message>
        <source>Toon resultaat in map</source>
        <translation>Mostrar el resultado en la carpeta</translation>
    </message>
    <message>
        <source>Resultaat</source>
        <translation>Resultado</translation>
    </message>
    <message>
        <source>Fout</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Deze fout is mogelijk opnieuw uitvoerbaar.</source>
        <translation>Es posible que funcione si se vuelve a ejecutar.</translation>
    </message>
    <message>
        <source>Voor deze fout is nieuwe, geldige invoer nodig.</source>
        <translation>Este error requiere una entrada nueva y válida.</translation>
    </message>
</context>
<context>
    <name>app::RecordingResultsModel</name>
    <message>
        <source>Video %@</source>
        <translation>Vídeo %@</translation>
    </message>
</context>
<context>
    <name>app::ResultLine</name>
    <message>
        <source>Te controleren</source>
        <translation>Por revisar</translation>
    </message>
    <message>
        <source>Klaar</source>
        <translation>Listo</translation>
    </message>
</context>
<context>
    <name>app::SimpleRestoreStep</name>
    <message>
        <source>Bezig met terughalen…</source>
        <translation>Recuperando…</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>Naast wat terugkwam wordt een verslag bewaard. Controleer belangrijke opnamen ook in je montageprogramma.</source>
        <translation>Junto a lo recuperado se guarda un informe. Revisa también las grabaciones importantes en tu programa de edición.</translation>
    </message>
    <message>
        <source>Andere schijf</source>
        <translation>Otro disco</translation>
    </message>
    <message>
        <source>Terug naar de lijst</source>
        <translation>Volver a la lista</translation>
    </message>
    <message>
        <source>Ga verder met onafgemaakte bestanden</source>
        <translation>Continuar con los archivos sin terminar</translation>
    </message>
    <message>
        <source>Toon in map</source>
        <translation>Mostrar en la carpeta</translation>
    </message>
    <message>
        <source>Stopt na de huidige stap…</source>
        <translation>Se detiene tras el paso actual…</translation>
    </message>
    <message>
        <source>Pauzeer na deze stap</source>
        <translation>Pausar tras este paso</translation>
    </message>
    <message>
        <source>Herbouwd</source>
        <translation>Reconstruido</translation>
    </message>
    <message>
        <source>%@ opname</source>
        <translation>%@ grabación</translation>
    </message>
    <message>
        <source>%@ opnamen</source>
        <translation>%@ grabaciones</translation>
    </message>
    <message>
        <source>Toon ze</source>
        <translation>Mostrarlas</translation>
    </message>
    <message>
        <source>Teruggekopieerd</source>
        <translation>Copiados de vuelta</translation>
    </message>
    <message>
        <source>%@ bestand</source>
        <translation>%@ archivo</translation>
    </message>
    <message>
        <source>%@ bestanden</source>
        <translation>%@ archivos</translation>
    </message>
    <message>
        <source>%@ beschadigde opname is gekozen en niet herbouwd. Die staat nog in de lijst.</source>
        <translation>%@ grabación dañada se eligió y no se reconstruyó. Sigue en la lista.</translation>
    </message>
    <message>
        <source>%@ beschadigde opnamen zijn gekozen en niet herbouwd. Ze staan nog in de lijst.</source>
        <translation>%@ grabaciones dañadas se eligieron y no se reconstruyeron. Siguen en la lista.</translation>
    </message>
</context>
<context>
    <name>app::SimpleResultRow</name>
    <message>
        <source>Wacht</source>
        <translation>En espera</translation>
    </message>
    <message>
        <source>Beelden veilig uitlezen</source>
        <translation>Leyendo fotogramas con seguridad</translation>
    </message>
    <message>
        <source>Nieuwe BRAW opbouwen</source>
        <translation>Creando un nuevo BRAW</translation>
    </message>
    <message>
        <source>Controleren met officiële SDK</source>
        <translation>Comprobando con el SDK oficial</translation>
    </message>
    <message>
        <source>Opgeslagen · steekproeven gecontroleerd</source>
        <translation>Guardado · muestras comprobadas</translation>
    </message>
    <message>
        <source>Niet hersteld</source>
        <translation>No recuperado</translation>
    </message>
    <message>
        <source>%@ · %@ fps · %@ × %@</source>
        <translation>%@ · %@ fps · %@ × %@</translation>
    </message>
    <message>
        <source>Video %@</source>
        <translation>Vídeo %@</translation>
    </message>
    <message>
        <source>Bestandscontrole</source>
        <translation>Comprobación del archivo</translation>
    </message>
    <message>
        <source>SHA-256: %@</source>
        <translation>SHA-256: %@</translation>
    </message>
    <message>
        <source>Deze vingerafdruk controleert het opgeslagen bestand. SDK-steekproeven zijn geen volledige afspeelcontrole.</source>
        <translation>Esta huella comprueba el archivo guardado. Las muestras del SDK no son una comprobación completa de reproducción.</translation>
    </message>
</context>
<context>
    <name>app::SimpleDiskStep</name>
    <message>
        <source>Kies je bron</source>
        <translation>Elige tu origen</translation>
    </message>
    <message>
        <source>Vernieuw</source>
        <translation>Actualizar</translation>
    </message>
    <message>
        <source>Toon eerdere vondsten</source>
        <translation>Mostrar hallazgos anteriores</translation>
    </message>
    <message>
        <source>Doorzoek deze schijf</source>
        <translation>Buscar en este disco</translation>
    </message>
    <message>
        <source>De eerste vondsten verschijnen binnen een minuut. Daarna leest Reelkeep de hele schijf één keer, voor opnamen die hun naam kwijt zijn. Bij een schijf van 1 TB kan dat een paar uur duren; je kunt stoppen en later verdergaan.</source>
        <translation>Los primeros hallazgos aparecen en menos de un minuto. Después, Reelkeep lee todo el disco una vez, para las grabaciones que perdieron su nombre. En un disco de 1 TB puede tardar unas horas; puedes parar y continuar más tarde.</translation>
    </message>
    <message>
        <source>Werken vanaf een schijfimage</source>
        <translation>Trabajar desde una imagen de disco</translation>
    </message>
    <message>
        <source>Heb je al een forensische kopie? Analyseer die image om de oorspronkelijke schijf te ontzien. Direct scannen leest de aangesloten schijf; Reelkeep maakt daarbij niet automatisch een image.</source>
        <translation>¿Ya tienes una copia forense? Analiza esa imagen para no forzar el disco original. El escaneo directo lee el disco conectado; Reelkeep no crea una imagen automáticamente.</translation>
    </message>
    <message>
        <source>Kies een bestaande schijfimage…</source>
        <translation>Elegir una imagen de disco existente…</translation>
    </message>
    <message>
        <source>Geen externe schijf gevonden</source>
        <translation>No se encontró ningún disco externo</translation>
    </message>
    <message>
        <source>Sluit de schijf aan en kies Vernieuw.</source>
        <translation>Conecta el disco y elige Actualizar.</translation>
    </message>
    <message>
        <source>Beschermd: het systeem opent deze schijf alleen-lezen, ook als Reelkeep gesloten is.</source>
        <translation>Protegido: el sistema abre este disco en solo lectura, incluso cuando Reelkeep está cerrado.</translation>
    </message>
    <message>
        <source>Is dit niet de schijf waarvan je wilt herstellen, maar bijvoorbeeld de schijf waar je naartoe exporteert? Kies dan ‘Klaar met deze schijf’.</source>
        <translation>¿No es el disco del que quieres recuperar, sino por ejemplo al que exportas? Elige entonces ‘Terminado con este disco’.</translation>
    </message>
    <message>
        <source>Klaar met deze schijf</source>
        <translation>Terminado con este disco</translation>
    </message>
    <message>
        <source>Stopt de bescherming. Bij de volgende keer aansluiten koppelt het systeem de schijf weer normaal aan.</source>
        <translation>Detiene la protección. La próxima vez que lo conectes, el sistema montará el disco con normalidad.</translation>
    </message>
    <message>
        <source>De vorige zoekopdracht is geannuleerd.</source>
        <translation>La búsqueda anterior se canceló.</translation>
    </message>
    <message>
        <source>Hervat vanaf checkpoint</source>
        <translation>Reanudar desde el punto de control</translation>
    </message>
</context>
<context>
    <name>app::RecoveryToolbar</name>
    <message>
        <source>Schijf veilig uitwerpen</source>
        <translation>Expulsar el disco de forma segura</translation>
    </message>
    <message>
        <source>Meer</source>
        <translation>Más</translation>
    </message>
    <message>
        <source>Scan bekijken</source>
        <translation>Ver escaneo</translation>
    </message>
    <message>
        <source>Nieuwe scan van deze schijf</source>
        <translation>Nuevo escaneo de este disco</translation>
    </message>
    <message>
        <source>Kies een hele opname van dezelfde camera…</source>
        <translation>Elegir una grabación completa de la misma cámara…</translation>
    </message>
    <message>
        <source>Exporteer diagnostiek…</source>
        <translation>Exportar diagnóstico…</translation>
    </message>
    <message>
        <source>Scan verwijderen…</source>
        <translation>Eliminar escaneo…</translation>
    </message>
    <message>
        <source>Meer knoppen</source>
        <translation>Más botones</translation>
    </message>
</context>
<context>
    <name>app::ErrorAlert</name>
    <message>
        <source>Onbekende fout</source>
        <translation>Error desconocido</translation>
    </message>
    <message>
        <source>Reelkeep</source>
        <translation>Reelkeep</translation>
    </message>
    <message>
        <source>Sluiten</source>
        <translation>Cerrar</translation>
    </message>
</context>
<context>
    <name>app::NewJobView</name>
    <message>
        <source>Video herstellen</source>
        <translation>Recuperar vídeo</translation>
    </message>
    <message>
        <source>Kies een fysiek aangesloten schijf, beschadigd BRAW-bestand of forensische schijfimage. Reelkeep leest de bron en verzamelt bewijs voor mogelijk herstel.</source>
        <translation>Elige un disco conectado físicamente, un archivo BRAW dañado o una imagen forense de disco. Reelkeep lee el origen y reúne pruebas para una posible recuperación.</translation>
    </message>
    <message>
        <source>Kies bron</source>
        <translation>Elegir origen</translation>
    </message>
    <message>
        <source>Bekijk vondsten</source>
        <translation>Revisar hallazgos</translation>
    </message>
    <message>
        <source>Herstel</source>
        <translation>Recuperar</translation>
    </message>
    <message>
        <source>Bron</source>
        <translation>Origen</translation>
    </message>
    <message>
        <source>Wat wil je scannen?</source>
        <translation>¿Qué quieres escanear?</translation>
    </message>
    <message>
        <source>Optioneel: gezonde BRAW-referentievideo</source>
        <translation>Opcional: vídeo BRAW de referencia en buen estado</translation>
    </message>
    <message>
        <source>Gezonde BRAW-referentie</source>
        <translation>Referencia BRAW en buen estado</translation>
    </message>
    <message>
        <source>De gekozen bron wordt nooit gewijzigd.</source>
        <translation>El origen elegido nunca se modifica.</translation>
    </message>
    <message>
        <source>Wis keuze</source>
        <translation>Borrar selección</translation>
    </message>
    <message>
        <source>Start veilige scan</source>
        <translation>Iniciar escaneo seguro</translation>
    </message>
    <message>
        <source>Scan bron</source>
        <translation>Escanear origen</translation>
    </message>
</context>
<context>
    <name>app::RootView</name>
    <message>
        <source>Vernieuw</source>
        <translation>Actualizar</translation>
    </message>
    <message>
        <source>Job niet gevonden</source>
        <translation>Trabajo no encontrado</translation>
    </message>
</context>
<context>
    <name>app::SidebarListModel</name>
    <message>
        <source>Nieuwe diagnose</source>
        <translation>Nuevo diagnóstico</translation>
    </message>
    <message>
        <source>Jobs</source>
        <translation>Trabajos</translation>
    </message>
</context>
<context>
    <name>app::SimpleRecoveryView</name>
    <message>
        <source>Stap 1 · Zoeken</source>
        <translation>Paso 1 · Buscar</translation>
    </message>
    <message>
        <source>Vind je reelkeep terug.</source>
        <translation>Recupera tus grabaciones.</translation>
    </message>
    <message>
        <source>Begin met de schijf waarop je beelden stonden. Reelkeep leest de bron en bewaart alle resultaten afzonderlijk.</source>
        <translation>Empieza por el disco en el que estaban tus grabaciones. Reelkeep lee el origen y guarda cada resultado por separado.</translation>
    </message>
    <message>
        <source>Stap 3 · Terughalen</source>
        <translation>Paso 3 · Recuperando</translation>
    </message>
    <message>
        <source>Je selectie wordt veilig opgeslagen.</source>
        <translation>Tu selección se está guardando de forma segura.</translation>
    </message>
    <message>
        <source>Reelkeep leest, bouwt op en controleert elke uitvoer. De bron blijft ongewijzigd.</source>
        <translation>Reelkeep lee, reconstruye y comprueba cada salida. El origen no cambia.</translation>
    </message>
    <message>
        <source>Stap 3 · Teruggehaald</source>
        <translation>Paso 3 · Recuperado</translation>
    </message>
    <message>
        <source>Opgeslagen in %@. Je schijf is alleen gelezen.</source>
        <translation>Guardado en %@. Tu disco solo se ha leído.</translation>
    </message>
    <message>
        <source>Bekijk per bestand wat is opgeslagen en gecontroleerd. Controleer belangrijke opnamen ook volledig in je montageprogramma.</source>
        <translation>Mira por archivo qué se ha guardado y comprobado. Comprueba también las grabaciones importantes completas en tu programa de edición.</translation>
    </message>
    <message>
        <source>Reelkeep</source>
        <translation>Reelkeep</translation>
    </message>
    <message>
        <source>Uitgeworpen. Je kunt de kabel losmaken.</source>
        <translation>Expulsado. Puedes desconectar el cable.</translation>
    </message>
    <message>
        <source>Voortgang nog niet op schijf bewaard</source>
        <translation>Progreso aún no guardado en el disco</translation>
    </message>
    <message>
        <source>Kies werkmap…</source>
        <translation>Elegir carpeta de trabajo…</translation>
    </message>
    <message>
        <source>Deze scan verwijderen?</source>
        <translation>¿Eliminar este escaneo?</translation>
    </message>
    <message>
        <source>De gevonden video's, voorbeelden en stukken van deze scan worden van deze computer verwijderd. Je schijf wordt niet gewijzigd; je kunt hem later opnieuw scannen.</source>
        <translation>Los vídeos, vistas previas y fragmentos encontrados por este escaneo se eliminan de este ordenador. Tu disco no se modifica; puedes volver a escanearlo más tarde.</translation>
    </message>
    <message>
        <source>Scan verwijderen</source>
        <translation>Eliminar escaneo</translation>
    </message>
    <message>
        <source>Annuleer</source>
        <translation>Cancelar</translation>
    </message>
</context>
</TS>
