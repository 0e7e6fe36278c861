<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>app</name>
    <message>
        <source>Bestanden</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>Zonder mapvermelding</source>
        <translation>Without folder</translation>
    </message>
    <message>
        <source>Bestand %@</source>
        <translation>File %@</translation>
    </message>
    <message>
        <source>%@ is niet uitgelezen: Reelkeep heeft daarvoor tijdelijk %@ vrij nodig op de systeemschijf van deze computer en er is %@ vrij. Maak daar ruimte vrij en exporteer opnieuw.</source>
        <translation>%@ was not read: Reelkeep temporarily needs %@ free on this computer's system disk for it, and %@ is free. Free up space there and export again.</translation>
    </message>
    <message>
        <source>Bestanden veilig uitlezen (%@ van %@)…</source>
        <translation>Reading files safely (%@ of %@)…</translation>
    </message>
    <message>
        <source>Bestanden zonder mapvermelding uitlezen (%@ van %@)…</source>
        <translation>Reading files without a folder (%@ of %@)…</translation>
    </message>
    <message>
        <source>Een deel van de bestanden kon niet van de schijf worden gelezen.</source>
        <translation>Some of the files could not be read from the disk.</translation>
    </message>
    <message>
        <source>%@ gekopieerd bestand lijkt onvolledig of beschadigd en gaat misschien niet open. Het is gekopieerd zoals het op de schijf stond.</source>
        <translation>%@ copied file seems incomplete or damaged and may not open. It was copied as it was on the disk.</translation>
    </message>
    <message>
        <source>%@ gekopieerde bestanden lijken onvolledig of beschadigd en gaan misschien niet open. Ze zijn gekopieerd zoals ze op de schijf stonden.</source>
        <translation>%@ copied files seem incomplete or damaged and may not open. They were copied as they were on the disk.</translation>
    </message>
    <message>
        <source>%@ bestand kon niet worden uitgelezen.</source>
        <translation>%@ file could not be read.</translation>
    </message>
    <message>
        <source>%@ bestanden konden niet worden uitgelezen.</source>
        <translation>%@ files could not be read.</translation>
    </message>
    <message>
        <source>Bestanden kopiëren naar %@…</source>
        <translation>Copying files to %@…</translation>
    </message>
    <message>
        <source>Controleren of %@ afspeelt…</source>
        <translation>Checking whether %@ plays…</translation>
    </message>
    <message>
        <source>%@ origineel bestand is gecontroleerd, maar het formaat kon niet worden nagekeken. Controleer het in de software van de cameramaker.</source>
        <translation>%@ original file was checked, but its format could not be verified. Check it in the camera maker's software.</translation>
    </message>
    <message>
        <source>%@ originele bestanden zijn gecontroleerd, maar hun formaat kon niet worden nagekeken. Controleer ze in de software van de cameramaker.</source>
        <translation>%@ original files were checked, but their format could not be verified. Check them in the camera maker's software.</translation>
    </message>
    <message>
        <source>Kies een map op een andere schijf voor de herstelde video's</source>
        <translation>Choose a folder on another disk for the recovered videos</translation>
    </message>
    <message>
        <source>Kies een map op een andere schijf. Herstelde video's mogen niet naar de beschadigde schijf worden geschreven.</source>
        <translation>Choose a folder on another disk. Recovered videos must not be written to the damaged disk.</translation>
    </message>
    <message>
        <source>Bestandenlijst kon niet worden gemaakt: %@</source>
        <translation>The file list could not be made: %@</translation>
    </message>
    <message>
        <source>De lijst met bestanden kon niet worden gemaakt. Probeer het opnieuw. Lukt het weer niet, exporteer dan de diagnostiek en stuur die naar support.</source>
        <translation>The list of files could not be made. Try again. If it fails again, export the diagnostics and send them to support.</translation>
    </message>
    <message>
        <source>Bestandenlijst kon niet worden gelezen: %@</source>
        <translation>The file list could not be read: %@</translation>
    </message>
    <message>
        <source>Het bestandenrapport ontbreekt. Probeer de bestandenlijst opnieuw te laden.</source>
        <translation>The file report is missing. Try loading the file list again.</translation>
    </message>
    <message>
        <source>Zoeken naar bestanden waarvan de naam weg is, is mislukt. Probeer het opnieuw. Lukt het weer niet, exporteer dan de diagnostiek en stuur die naar support.</source>
        <translation>The search for files whose names are gone failed. Try again. If it fails again, export the diagnostics and send them to support.</translation>
    </message>
    <message>
        <source>Zoekstatus kon niet worden gelezen: %@</source>
        <translation>The search status could not be read: %@</translation>
    </message>
    <message>
        <source>Zoeken zonder mapvermelding kon niet starten: %@</source>
        <translation>The search for files without a folder entry could not start: %@</translation>
    </message>
    <message>
        <source>Het zoekrapport ontbreekt. Probeer het resultaat opnieuw te laden.</source>
        <translation>The search report is missing. Try loading the result again.</translation>
    </message>
    <message>
        <source>Zoekresultaat kon niet worden gelezen: %@</source>
        <translation>The search result could not be read: %@</translation>
    </message>
    <message>
        <source>Aangemaakt</source>
        <translation>Created</translation>
    </message>
    <message>
        <source>In wachtrij</source>
        <translation>Queued</translation>
    </message>
    <message>
        <source>Bezig</source>
        <translation>Running</translation>
    </message>
    <message>
        <source>Gepauzeerd</source>
        <translation>Paused</translation>
    </message>
    <message>
        <source>Voltooid</source>
        <translation>Completed</translation>
    </message>
    <message>
        <source>Geannuleerd</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>Mislukt</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>Voorbereiden</source>
        <translation>Preparing</translation>
    </message>
    <message>
        <source>Media scannen</source>
        <translation>Scanning media</translation>
    </message>
    <message>
        <source>Structuur analyseren</source>
        <translation>Analysing structure</translation>
    </message>
    <message>
        <source>Bron opnieuw verifiëren</source>
        <translation>Verifying source again</translation>
    </message>
    <message>
        <source>Kandidaten beoordelen</source>
        <translation>Assessing candidates</translation>
    </message>
    <message>
        <source>Previewbewijs voorbereiden</source>
        <translation>Preparing preview evidence</translation>
    </message>
    <message>
        <source>Eindcontrole bron</source>
        <translation>Final source check</translation>
    </message>
    <message>
        <source>Rapport publiceren</source>
        <translation>Publishing report</translation>
    </message>
    <message>
        <source>Afgerond</source>
        <translation>Finished</translation>
    </message>
    <message>
        <source>Schijf of bestand scannen</source>
        <translation>Scanning disk or file</translation>
    </message>
    <message>
        <source>Gevonden video beoordelen</source>
        <translation>Review found video</translation>
    </message>
    <message>
        <source>Videoframes veilig verzamelen</source>
        <translation>Safely collecting video frames</translation>
    </message>
    <message>
        <source>Nieuwe BRAW opbouwen</source>
        <translation>Building new BRAW</translation>
    </message>
    <message>
        <source>Herstel technisch valideren</source>
        <translation>Technically validating the recovery</translation>
    </message>
    <message>
        <source>Watermerkpreview maken</source>
        <translation>Creating watermarked preview</translation>
    </message>
    <message>
        <source>Herstel gereed</source>
        <translation>Recovery ready</translation>
    </message>
    <message>
        <source>Herstel afgewezen door eindcontrole</source>
        <translation>Recovery rejected by final check</translation>
    </message>
    <message>
        <source>Workflow mislukt</source>
        <translation>Workflow failed</translation>
    </message>
    <message>
        <source>De opgeslagen bestandsmachtigingen zijn onverwacht groot.</source>
        <translation>The saved file permissions are unexpectedly large.</translation>
    </message>
    <message>
        <source>De limiet voor opgeslagen bestandsmachtigingen is bereikt.</source>
        <translation>The limit for saved file permissions has been reached.</translation>
    </message>
    <message>
        <source>Een bestandsmachtiging is onverwacht groot.</source>
        <translation>A file permission is unexpectedly large.</translation>
    </message>
    <message>
        <source>Deze delen konden voor deze scan niet worden gecontroleerd. Je scan blijft bewaard.</source>
        <translation>These parts could not be checked for this scan. Your scan is kept.</translation>
    </message>
    <message>
        <source>Een preview ontbreekt of is veranderd. Je scan blijft bewaard.</source>
        <translation>A preview is missing or has changed. Your scan is kept.</translation>
    </message>
    <message>
        <source>Kies minstens één beschikbaar deel.</source>
        <translation>Choose at least one available part.</translation>
    </message>
    <message>
        <source>Gerepareerd: %@ van %@ beelden opgevuld met beelden ernaast</source>
        <translation>Repaired: %@ of %@ frames filled in from neighbouring frames</translation>
    </message>
    <message>
        <source>Gerepareerd: %@ van %@ beelden opgevuld met beelden ernaast (%@%% van het beeld)</source>
        <translation>Repaired: %@ of %@ frames filled in from neighbouring frames (%@%% of the picture)</translation>
    </message>
    <message>
        <source>Gerepareerd: %@ van %@ beelden opgevuld met beelden ernaast (minder dan 1%% van het beeld)</source>
        <translation>Repaired: %@ of %@ frames filled in from neighbouring frames (less than 1%% of the picture)</translation>
    </message>
    <message>
        <source>%@ beeld laat nog schade zien</source>
        <translation>%@ frame still shows damage</translation>
    </message>
    <message>
        <source>%@ beelden laten nog schade zien</source>
        <translation>%@ frames still show damage</translation>
    </message>
    <message>
        <source>%@; %@</source>
        <translation>%@; %@</translation>
    </message>
    <message>
        <source>Automatisch herstel stopte veilig tijdens: %@.</source>
        <translation>Automatic restore stopped safely during: %@.</translation>
    </message>
    <message>
        <source>De engine gaf geen veilig read-only schijfdetectiecontract terug. Er wordt niets geopend.</source>
        <translation>The engine did not return a safe read-only disk detection contract. Nothing is opened.</translation>
    </message>
    <message>
        <source>Bevestig dat deze stap exacte framebytes schrijft, maar nog geen speelbare BRAW maakt.</source>
        <translation>Confirm that this step writes exact frame bytes but does not yet create a playable BRAW.</translation>
    </message>
    <message>
        <source>Kies een complete, niet-overlappende videogroep uit de afgeronde diagnose.</source>
        <translation>Choose a complete, non-overlapping video group from the finished diagnosis.</translation>
    </message>
    <message>
        <source>De extractieresultaten voldeden niet aan de verplichte veiligheidsstatus.</source>
        <translation>The extraction results did not meet the required safety status.</translation>
    </message>
    <message>
        <source>Bevestig eerst dat de nieuwe BRAW bewust geen audio bevat.</source>
        <translation>First confirm that the new BRAW deliberately contains no audio.</translation>
    </message>
    <message>
        <source>Maak eerst het exact gevalideerde framepakket voor deze groep.</source>
        <translation>First create the exactly validated frame pack for this group.</translation>
    </message>
    <message>
        <source>Kies een gezond, compatibel BRAW-profiel voor containersynthese.</source>
        <translation>Choose a healthy, compatible BRAW profile for container synthesis.</translation>
    </message>
    <message>
        <source>De synthese-uitkomst voldeed niet aan de verplichte container-, index- of veiligheidscontroles.</source>
        <translation>The synthesis outcome did not pass the required container, index or safety checks.</translation>
    </message>
    <message>
        <source>Bevestig eerst de read-only SDK-decode van maximaal drie controleframes.</source>
        <translation>First confirm the read-only SDK decode of at most three check frames.</translation>
    </message>
    <message>
        <source>Bouw en valideer eerst de video-only BRAW-container.</source>
        <translation>First build and validate the video-only BRAW container.</translation>
    </message>
    <message>
        <source>De SDK-validatie-uitkomst voldeed niet aan de verplichte veiligheidscontroles.</source>
        <translation>The SDK validation outcome did not pass the required safety checks.</translation>
    </message>
    <message>
        <source>De herstelde BRAW is niet vrijgegeven omdat de officiële SDK-eindcontrole faalde.</source>
        <translation>The recovered BRAW has not been released because the official final SDK check failed.</translation>
    </message>
    <message>
        <source>Een watermerkpreview kan pas worden gemaakt nadat de herstelde BRAW de officiële SDK-controle heeft doorstaan.</source>
        <translation>A watermarked preview can only be made after the recovered BRAW has passed the official SDK check.</translation>
    </message>
    <message>
        <source>De preview-uitkomst voldeed niet aan de verplichte hash-, watermerk- of alleen-lezencontroles.</source>
        <translation>The preview outcome did not pass the required hash, watermark or read-only checks.</translation>
    </message>
    <message>
        <source>Het fysieke extractiebewijs, de vaste staginglocatie of de SHA-256 kwam niet meer exact overeen.</source>
        <translation>The physical extraction evidence, the fixed staging location or the SHA-256 no longer matched exactly.</translation>
    </message>
    <message>
        <source>Deze schijf komt niet meer overeen met de vorige scan. Start een nieuwe scan om verder te gaan. Je oude resultaten blijven bewaard.</source>
        <translation>This disk no longer matches the previous scan. Start a new scan to continue. Your old results are kept.</translation>
    </message>
    <message>
        <source>Het audio-profiel van de gezonde referentie voldeed niet aan het read-only veiligheidscontract.</source>
        <translation>The audio profile of the healthy reference did not meet the read-only safety contract.</translation>
    </message>
    <message>
        <source>De schijf veranderde tijdens de veiligheidscontrole. Sluit hem opnieuw aan en probeer nogmaals.</source>
        <translation>The disk changed during the safety check. Reconnect it and try again.</translation>
    </message>
    <message>
        <source>De schijf kon niet veilig worden ontkoppeld. Sluit vensters van je bestandsbeheer en apps die de schijf gebruiken en probeer opnieuw.</source>
        <translation>The disk could not be unmounted safely. Close your file manager’s windows and apps that use the disk and try again.</translation>
    </message>
    <message>
        <source>Er draait al een scan voor deze schijf.</source>
        <translation>A scan is already running for this disk.</translation>
    </message>
    <message>
        <source>De beveiligde opslag voor het scanrapport kon niet worden voorbereid.</source>
        <translation>The protected storage for the scan report could not be prepared.</translation>
    </message>
    <message>
        <source>De installatiecontrole van Reelkeep mislukte. Installeer de nieuwste app-build opnieuw.</source>
        <translation>The Reelkeep installation check failed. Install the latest app build again.</translation>
    </message>
    <message>
        <source>De veilige fysieke scan kon niet worden gestart.</source>
        <translation>The safe physical scan could not be started.</translation>
    </message>
    <message>
        <source>De systeemhelper is geregistreerd en ingeschakeld.</source>
        <translation>The system helper is registered and enabled.</translation>
    </message>
    <message>
        <source>De systeemhelper kon nog niet worden geactiveerd.</source>
        <translation>The system helper could not be activated yet.</translation>
    </message>
    <message>
        <source>Detectie mislukt: %@</source>
        <translation>Detection failed: %@</translation>
    </message>
    <message>
        <source>Schijfdetectie is mislukt: %@</source>
        <translation>Disk detection failed: %@</translation>
    </message>
    <message>
        <source>Detectie geslaagd: %@ externe fysieke schijf gevonden.</source>
        <translation>Detection succeeded: %@ external physical disk found.</translation>
    </message>
    <message>
        <source>Schijfcontrole is mislukt: %@</source>
        <translation>Disk check failed: %@</translation>
    </message>
    <message>
        <source>%@ is veilig ontdekt en automatisch geselecteerd; er zijn geen mediabytes geopend.</source>
        <translation>%@ was discovered safely and selected automatically; no media bytes were opened.</translation>
    </message>
    <message>
        <source>%@ is veilig ontdekt; kies hem hieronder als je hem wilt scannen. Er zijn geen mediabytes geopend.</source>
        <translation>%@ was discovered safely; choose it below if you want to scan it. No media bytes were opened.</translation>
    </message>
    <message>
        <source>Detectie geslaagd: %@ externe fysieke schijven gevonden.</source>
        <translation>Detection succeeded: %@ external physical disks found.</translation>
    </message>
    <message>
        <source>%@ externe fysieke schijven veilig ontdekt; kies hieronder de juiste schijf. Er zijn geen mediabytes geopend.</source>
        <translation>%@ external physical disks discovered safely; choose the right disk below. No media bytes were opened.</translation>
    </message>
    <message>
        <source>%@ geselecteerd op basis van een stabiele schijfidentiteit.</source>
        <translation>%@ selected by its stable disk identity.</translation>
    </message>
    <message>
        <source>Kies eerst een fysieke schijf.</source>
        <translation>Choose a physical disk first.</translation>
    </message>
    <message>
        <source>De root-helper heeft de fysieke schijf uitsluitend-lezen geopend en direct weer gesloten; er zijn nul mediabytes gelezen en nul bronwrites uitgevoerd.</source>
        <translation>The root helper opened the physical disk read-only and closed it again at once; zero media bytes were read and zero source writes were made.</translation>
    </message>
    <message>
        <source>Schijf is ontkoppeld en klaar voor een toekomstige read-only helper-scan.</source>
        <translation>The disk is unmounted and ready for a future read-only helper scan.</translation>
    </message>
    <message>
        <source>Schijf klopt, maar is nog gekoppeld. De toekomstige helper ontkoppelt hem vlak voor de scan.</source>
        <translation>The disk matches but is still mounted. The helper will unmount it just before the scan.</translation>
    </message>
    <message>
        <source>De geselecteerde schijf is niet meer aangesloten.</source>
        <translation>The selected disk is no longer connected.</translation>
    </message>
    <message>
        <source>De schijf is veilig gecontroleerd, maar nog niet klaar voor direct openen.</source>
        <translation>The disk was checked safely but is not yet ready to be opened directly.</translation>
    </message>
    <message>
        <source>De schijf kon niet worden beschermd. Koppel hem niet aan in je bestandsbeheer.</source>
        <translation>The disk could not be protected. Do not mount it in your file manager.</translation>
    </message>
    <message>
        <source>Een volume op deze schijf is in gebruik en kon niet alleen-lezen worden gemaakt. Sluit bestanden en vensters van deze schijf en kies Vernieuw.</source>
        <translation>A volume on this disk is in use and could not be made read-only. Close files and windows on this disk and choose Refresh.</translation>
    </message>
    <message>
        <source>Deze schijf heeft geen herkenbaar volume. Koppel hem niet aan in je bestandsbeheer; Reelkeep leest hem rechtstreeks.</source>
        <translation>This disk has no recognisable volume. Do not mount it in your file manager; Reelkeep reads it directly.</translation>
    </message>
    <message>
        <source>Een benodigd blok voor deze video is veranderd sinds de scan. Deze video is niet uitgelezen. Je kunt andere video's proberen; de scan blijft bewaard.</source>
        <translation>A block this video needs has changed since the scan. This video was not read. You can try other videos; the scan is kept.</translation>
    </message>
    <message>
        <source>De opgeslagen blokcontrole is onvolledig of ongeldig. Start een nieuwe scan om deze video veilig uit te lezen; de oude scan blijft bewaard.</source>
        <translation>The saved block check is incomplete or invalid. Start a new scan to read this video safely; the old scan is kept.</translation>
    </message>
    <message>
        <source>Automatisch voorbeeld uitgesteld: de schijfsessie is onderbroken. Er is geen nieuwe volledige schijfcontrole gestart.</source>
        <translation>Automatic preview postponed: the disk session was interrupted. No new full disk check was started.</translation>
    </message>
    <message>
        <source>Het oude scanrapport bevat onvoldoende gegevens voor een begrensd voorbeeld. De scan blijft behouden.</source>
        <translation>The old scan report does not hold enough data for a bounded preview. The scan is kept.</translation>
    </message>
    <message>
        <source>De bron is niet bereikbaar. Sluit dezelfde schijf opnieuw aan en probeer nogmaals; de scan is behouden.</source>
        <translation>The source cannot be reached. Connect the same disk again and try once more; the scan is kept.</translation>
    </message>
    <message>
        <source>De systeemhelper heeft geen toegang tot de bron. Controleer de systeemtoegang en probeer opnieuw.</source>
        <translation>The system helper has no access to the source. Check the system access and try again.</translation>
    </message>
    <message>
        <source>Er is onvoldoende tijdelijke opslagruimte. Maak ruimte vrij op de werkschijf en probeer opnieuw.</source>
        <translation>There is not enough temporary storage space. Free up space on the working disk and try again.</translation>
    </message>
    <message>
        <source>Het scancheckpoint kan niet worden gelezen met deze engine. Werk de app en systeemhelper samen bij; de scan is behouden.</source>
        <translation>The scan checkpoint cannot be read with this engine. Update the app and the system helper together; the scan is kept.</translation>
    </message>
    <message>
        <source>De opnieuw aangesloten bron kon niet worden bevestigd. Controleer of dezelfde schijf is aangesloten en probeer opnieuw; de scan is behouden.</source>
        <translation>The reconnected source could not be confirmed. Check that the same disk is connected and try again; the scan is kept.</translation>
    </message>
    <message>
        <source>Deze scan heeft zijn grens voor mogelijke beelden bereikt. De resultaten zijn bewaard, maar de voorbereiding kan dit onvolledige rapport niet gebruiken. Opnieuw voorbereiden lost dit niet op.</source>
        <translation>This scan reached its limit of possible frames. The results are kept, but preparation cannot use this incomplete report. Preparing again does not solve this.</translation>
    </message>
    <message>
        <source>De herstelcatalogus kon niet worden opgebouwd uit het scanrapport.</source>
        <translation>The recovery catalogue could not be built from the scan report.</translation>
    </message>
    <message>
        <source>Het extractierapport ontbreekt of kan niet worden gelezen.</source>
        <translation>The extraction report is missing or cannot be read.</translation>
    </message>
    <message>
        <source>De tijdelijke voorbeeldbestanden konden niet aan de app worden overgedragen.</source>
        <translation>The temporary preview files could not be handed over to the app.</translation>
    </message>
    <message>
        <source>De systeemhelper heeft het extractierapport of de tijdelijke bestanden afgekeurd.</source>
        <translation>The system helper rejected the extraction report or the temporary files.</translation>
    </message>
    <message>
        <source>De scanengine kon de geselecteerde beelden niet uitlezen of valideren.</source>
        <translation>The scan engine could not read or validate the selected frames.</translation>
    </message>
    <message>
        <source>De systeemhelper kon de extractie niet starten.</source>
        <translation>The system helper could not start the extraction.</translation>
    </message>
    <message>
        <source>De extractie is niet voltooid. De bron is niet gewijzigd.</source>
        <translation>The extraction did not finish. The source was not changed.</translation>
    </message>
    <message>
        <source>Schijfsessie beveiligen; even wachten tot het systeem de schijf vrijgeeft…</source>
        <translation>Securing the disk session; waiting for the system to release the disk…</translation>
    </message>
    <message>
        <source>Herstelcatalogus opbouwen uit het scanrapport…</source>
        <translation>Building the recovery catalogue from the scan report…</translation>
    </message>
    <message>
        <source>Schijf controleren. Volgende voorbeelden gebruiken deze controle zolang de schijfsessie geldig blijft.</source>
        <translation>Checking the disk. Later previews use this check as long as the disk session stays valid.</translation>
    </message>
    <message>
        <source>Bewaard scanrapport controleren…</source>
        <translation>Checking the saved scan report…</translation>
    </message>
    <message>
        <source>Bewaard scanrapport lezen…</source>
        <translation>Reading the saved scan report…</translation>
    </message>
    <message>
        <source>Gevonden videogegevens indexeren…</source>
        <translation>Indexing the video data found…</translation>
    </message>
    <message>
        <source>Alleen de benodigde videoblokken controleren en beelden lezen…</source>
        <translation>Checking only the video blocks needed and reading frames…</translation>
    </message>
    <message>
        <source>Extractie voorbereiden…</source>
        <translation>Preparing the extraction…</translation>
    </message>
    <message>
        <source>De schijf komt niet meer overeen met de opgeslagen scan waarop deze zoekactie voortbouwde. Die oude scan blijft bewaard, maar kan niet worden uitgebreid. Start een nieuwe scan van deze schijf.</source>
        <translation>The disk no longer matches the saved scan this search built on. That old scan is kept but cannot be extended. Start a new scan of this disk.</translation>
    </message>
    <message>
        <source>De verbinding met de schijf is weggevallen. Sluit dezelfde schijf opnieuw aan en hervat; het gelezen deel blijft bewaard.</source>
        <translation>The connection to the disk was lost. Connect the same disk again and resume; the part already read is kept.</translation>
    </message>
    <message>
        <source>Er is te weinig vrije ruimte op de interne schijf. Maak ruimte vrij en hervat.</source>
        <translation>There is too little free space on the internal disk. Free up space and resume.</translation>
    </message>
    <message>
        <source>De systeemhelper heeft geen toegang tot de schijf. Controleer de systeemtoegang en probeer opnieuw.</source>
        <translation>The system helper has no access to the disk. Check the system access and try again.</translation>
    </message>
    <message>
        <source>De vorige zoekopdracht is mislukt. Probeer het opnieuw.</source>
        <translation>The previous search failed. Please try again.</translation>
    </message>
    <message>
        <source>Dit referentiebestand gebruikt variabele beeldtiming die nog niet wordt ondersteund. Kies een intact BRAW-referentiebestand met constante beeldtiming van dezelfde camera.</source>
        <translation>This reference file uses variable frame timing, which is not supported yet. Choose an intact BRAW reference file with constant frame timing from the same camera.</translation>
    </message>
    <message>
        <source>Geen intacte video met dezelfde beeldgrootte (%@ × %@) gevonden om de container van te lenen.</source>
        <translation>No intact video with the same frame size (%@ × %@) was found to borrow the container from.</translation>
    </message>
    <message>
        <source>Annuleren…</source>
        <translation>Cancelling…</translation>
    </message>
    <message>
        <source>%@ · %@ videogroep · %@</source>
        <translation>%@ · %@ video group · %@</translation>
    </message>
    <message>
        <source>%@ · %@ videogroepen · %@</source>
        <translation>%@ · %@ video groups · %@</translation>
    </message>
    <message>
        <source>Sluit nu geen schijf aan: Reelkeep bereikt de systeemhelper niet en weet niet of een nieuwe schijf alleen-lezen wordt geopend. Een schijf die al alleen-lezen is geopend blijft dat tot je hem loskoppelt.</source>
        <translation>Do not connect a disk now: Reelkeep cannot reach the system helper and does not know whether a new disk will be opened read-only. A disk already opened read-only stays that way until you disconnect it.</translation>
    </message>
    <message>
        <source>De systeemhelper start. Wacht even met aansluiten.</source>
        <translation>The system helper is starting. Wait a moment before connecting.</translation>
    </message>
    <message>
        <source>Wacht even met aansluiten: Reelkeep zet het alleen-lezen openen van schijven aan.</source>
        <translation>Wait a moment before connecting: Reelkeep is switching on read-only opening of disks.</translation>
    </message>
    <message>
        <source>Nog geen bescherming</source>
        <translation>No protection yet</translation>
    </message>
    <message>
        <source>Bescherming niet bevestigd</source>
        <translation>Protection not confirmed</translation>
    </message>
    <message>
        <source>Schijf niet beschermd</source>
        <translation>Disk not protected</translation>
    </message>
    <message>
        <source>Bron alleen-lezen</source>
        <translation>Source read-only</translation>
    </message>
    <message>
        <source>Sluit de oorspronkelijke schijf opnieuw aan.</source>
        <translation>Reconnect the original disk.</translation>
    </message>
    <message>
        <source>De doelschijf kon niet veilig worden vastgesteld.</source>
        <translation>The target disk could not be identified safely.</translation>
    </message>
    <message>
        <source>De selectie is te groot.</source>
        <translation>The selection is too large.</translation>
    </message>
    <message>
        <source>Vrije ruimte kon niet worden gecontroleerd.</source>
        <translation>Free space could not be checked.</translation>
    </message>
    <message>
        <source>Naar deze schijf kan niet worden geschreven: hij is alleen-lezen geopend. Beschermt Reelkeep hem als herstelschijf, kies hem dan op het eerste scherm, kies ‘Klaar met deze schijf’ en sluit hem opnieuw aan.</source>
        <translation>This disk cannot be written to: it is open read-only. If Reelkeep is protecting it as a recovery disk, choose it on the first screen, choose ‘Done with this disk’ and connect it again.</translation>
    </message>
    <message>
        <source>Kies een map op een andere schijf.</source>
        <translation>Choose a folder on another disk.</translation>
    </message>
    <message>
        <source>Er is geen werkmap ingesteld, dus de uitvoermap kan niet worden gebruikt. Kies in Instellingen een werkmap.</source>
        <translation>No working folder is set, so the output folder cannot be used. Choose a working folder in Settings.</translation>
    </message>
    <message>
        <source>Onvoldoende vrije ruimte op de doelschijf: %@ nodig, %@ vrij.</source>
        <translation>Not enough free space on the target disk: %@ needed, %@ free.</translation>
    </message>
    <message>
        <source>Onvoldoende vrije ruimte op de schijf van de werkmap: %@ nodig, %@ vrij. Maak ruimte vrij of kies in Instellingen een andere werkmap.</source>
        <translation>Not enough free space on the working folder’s disk: %@ needed, %@ free. Free up space or choose another working folder in Settings.</translation>
    </message>
    <message>
        <source>Onvoldoende vrije ruimte op de systeemschijf van deze computer: Reelkeep heeft daar tijdelijk %@ nodig en er is %@ vrij. Maak ruimte vrij of exporteer minder tegelijk.</source>
        <translation>Not enough free space on this computer’s system disk: Reelkeep temporarily needs %@ there and %@ is free. Free up space or export less at once.</translation>
    </message>
    <message>
        <source>Fysieke extractiestatus kon niet worden vernieuwd: %@</source>
        <translation>The physical extraction status could not be refreshed: %@</translation>
    </message>
    <message>
        <source>De exacte frame-extractie is klaar en gehasht. De volgende stap maakt hiervan een valide BRAW-container en preview.</source>
        <translation>The exact frame extraction is done and hashed. The next step turns it into a valid BRAW container and preview.</translation>
    </message>
    <message>
        <source>Fysieke extractiestatus kon niet worden gelezen: %@</source>
        <translation>The physical extraction status could not be read: %@</translation>
    </message>
    <message>
        <source>Fysieke videogroep #%@ is gekozen en kan nu uitsluitend-lezen worden geëxtraheerd.</source>
        <translation>Physical video group #%@ is chosen and can now be extracted read-only.</translation>
    </message>
    <message>
        <source>Kies eerst één gevonden videogroep.</source>
        <translation>First choose one of the video groups found.</translation>
    </message>
    <message>
        <source>Groep #%@ wordt nu opnieuw gevalideerd en exact uitgelezen. Dit bewijsbestand is nog geen afspeelbare BRAW.</source>
        <translation>Group #%@ is now being validated again and read exactly. This evidence file is not yet a playable BRAW.</translation>
    </message>
    <message>
        <source>De fysieke extractie kon niet starten: %@</source>
        <translation>The physical extraction could not start: %@</translation>
    </message>
    <message>
        <source>Fysieke scanstatus kon niet worden vernieuwd: %@</source>
        <translation>The physical scan status could not be refreshed: %@</translation>
    </message>
    <message>
        <source>Kies eerst de fysieke schijf die je wilt scannen.</source>
        <translation>First choose the physical disk you want to scan.</translation>
    </message>
    <message>
        <source>De automatische veiligheidscontrole van de schijf is niet geslaagd.</source>
        <translation>The automatic safety check of the disk did not pass.</translation>
    </message>
    <message>
        <source>Controleer de geselecteerde fysieke schijf vlak vóór de scan.</source>
        <translation>Check the selected physical disk right before the scan.</translation>
    </message>
    <message>
        <source>De fysieke read-only scan is gestart. De schijf blijft ontkoppeld; checkpoint en rapport staan in beveiligde systeemopslag.</source>
        <translation>The physical read-only scan has started. The disk stays unmounted; checkpoint and report are kept in protected system storage.</translation>
    </message>
    <message>
        <source>De fysieke scan kon niet starten: %@</source>
        <translation>The physical scan could not start: %@</translation>
    </message>
    <message>
        <source>Fysieke scanstatus kon niet worden gelezen: %@</source>
        <translation>The physical scan status could not be read: %@</translation>
    </message>
    <message>
        <source>Annuleren is mislukt: %@</source>
        <translation>Cancelling failed: %@</translation>
    </message>
    <message>
        <source>Hervatten is mislukt: %@</source>
        <translation>Resuming failed: %@</translation>
    </message>
    <message>
        <source>De scan is hervat vanaf het brongebonden checkpoint.</source>
        <translation>The scan has resumed from the checkpoint bound to the source.</translation>
    </message>
    <message>
        <source>Jobs konden niet worden geladen: %@</source>
        <translation>Jobs could not be loaded: %@</translation>
    </message>
    <message>
        <source>Kies eerst een bronbestand.</source>
        <translation>Choose a source file first.</translation>
    </message>
    <message>
        <source>De werkmap is nog niet beschikbaar.</source>
        <translation>The workspace is not available yet.</translation>
    </message>
    <message>
        <source>Kies eerst de bron voordat je een werkmap kiest.</source>
        <translation>Choose the source before you choose a workspace.</translation>
    </message>
    <message>
        <source>Job %@ is veilig aangemaakt.</source>
        <translation>Job %@ was created safely.</translation>
    </message>
    <message>
        <source>Bestandsmachtiging kon niet worden bewaard: %@</source>
        <translation>File permission could not be saved: %@</translation>
    </message>
    <message>
        <source>Kies beschadigd BRAW-bestand</source>
        <translation>Choose damaged BRAW file</translation>
    </message>
    <message>
        <source>Kies forensische image</source>
        <translation>Choose forensic image</translation>
    </message>
    <message>
        <source>Kies optionele gezonde BRAW-referentie</source>
        <translation>Choose optional healthy BRAW reference</translation>
    </message>
    <message>
        <source>Audio van de gezonde referentie kon niet veilig worden geprofileerd: %@</source>
        <translation>The audio of the healthy reference could not be profiled safely: %@</translation>
    </message>
    <message>
        <source>Kies bestaande Reelkeep-werkmap</source>
        <translation>Choose existing Reelkeep workspace</translation>
    </message>
    <message>
        <source>Werkmapmachtiging kon niet worden bewaard: %@</source>
        <translation>Workspace permission could not be saved: %@</translation>
    </message>
    <message>
        <source>Groep %@ is als exact framepakket geëxtraheerd.</source>
        <translation>Group %@ was extracted as an exact frame pack.</translation>
    </message>
    <message>
        <source>Video-only BRAW voor groep %@ is opgebouwd en structureel gevalideerd.</source>
        <translation>Video-only BRAW for group %@ was built and structurally validated.</translation>
    </message>
    <message>
        <source>De officiële Blackmagic RAW SDK decodeerde alle gekozen controleframes.</source>
        <translation>The official Blackmagic RAW SDK decoded every chosen check frame.</translation>
    </message>
    <message>
        <source>SDK-validatie is afgerond, maar minimaal één controleframe faalde.</source>
        <translation>SDK validation has finished, but at least one check frame failed.</translation>
    </message>
    <message>
        <source>Watermerkpreview met %@ verspreide beelden is klaar.</source>
        <translation>Watermarked preview with %@ evenly spread pictures is ready.</translation>
    </message>
    <message>
        <source>Diagnoserapport kon niet veilig worden geladen: %@</source>
        <translation>The diagnosis report could not be loaded safely: %@</translation>
    </message>
    <message>
        <source>De nieuwe BRAW is gevalideerd en de watermerkpreview staat klaar.</source>
        <translation>The new BRAW is validated and the watermarked preview is ready.</translation>
    </message>
    <message>
        <source>De nieuwe BRAW is structureel én met de officiële SDK gevalideerd.</source>
        <translation>The new BRAW is validated both structurally and with the official SDK.</translation>
    </message>
    <message>
        <source>Minimaal één SDK-controleframe kon niet betrouwbaar worden verwerkt.</source>
        <translation>At least one SDK check frame could not be processed reliably.</translation>
    </message>
    <message>
        <source>De nieuwe BRAW wacht op de officiële SDK-eindcontrole.</source>
        <translation>The new BRAW is waiting for the official SDK final check.</translation>
    </message>
    <message>
        <source>Gevalideerde frames zijn verzameld; containeropbouw volgt.</source>
        <translation>Validated frames have been collected; building the container comes next.</translation>
    </message>
    <message>
        <source>Kies een gevonden videogroep en start het herstel.</source>
        <translation>Choose a found video group and start the recovery.</translation>
    </message>
    <message>
        <source>De scan is niet voltooid.</source>
        <translation>The scan did not complete.</translation>
    </message>
    <message>
        <source>Herstel voltooid: de nieuwe BRAW en watermerkpreview staan klaar.</source>
        <translation>Recovery complete: the new BRAW and the watermarked preview are ready.</translation>
    </message>
    <message>
        <source>Fysiek herstel stopte veilig: %@</source>
        <translation>Physical recovery stopped safely: %@</translation>
    </message>
    <message>
        <source>De herstelmap is geen bestaande lokale map.</source>
        <translation>The recovery folder is not an existing local folder.</translation>
    </message>
    <message>
        <source>Groep #%@ is als video-only BRAW opgebouwd, door de officiële SDK gevalideerd en als watermerkpreview klaargezet.</source>
        <translation>Group #%@ was rebuilt as a video-only BRAW, validated by the official SDK and prepared as a watermarked preview.</translation>
    </message>
    <message>
        <source>Onderbroken bij afsluiten. Je kunt het voorbeeld opnieuw proberen; de scan is behouden.</source>
        <translation>Interrupted when the app quit. You can try the preview again; the scan has been kept.</translation>
    </message>
    <message>
        <source>Vorige herstelpoging onderbroken. De scan en eerdere gecontroleerde uitvoer zijn behouden.</source>
        <translation>The previous restore attempt was interrupted. The scan and earlier verified output have been kept.</translation>
    </message>
    <message>
        <source>Vorige selectie hersteld. Controleer de bestemming en ga verder.</source>
        <translation>Previous selection restored. Check the destination and continue.</translation>
    </message>
    <message>
        <source>De sessie blijft in het geheugen. Sluit de oorspronkelijke bron aan en kies een werkmap op een andere schijf om de voortgang te bewaren. %@</source>
        <translation>The session stays in memory. Connect the original source and choose a working folder on another disk to keep your progress. %@</translation>
    </message>
    <message>
        <source>De sessie is groter dan 4 MiB.</source>
        <translation>The session is larger than 4 MiB.</translation>
    </message>
    <message>
        <source>Niet alle vondsten konden worden geladen: %@</source>
        <translation>Not all findings could be loaded: %@</translation>
    </message>
    <message>
        <source>Er loopt nog een scan, voorbereiding of export. Wacht tot die klaar is of stop die eerst.</source>
        <translation>A scan, preparation or export is still running. Wait until it has finished or stop it first.</translation>
    </message>
    <message>
        <source>De systeemhelper kon zijn gegevens niet verwijderen. Kies eerst ‘Systeemhelper bijwerken’ en probeer het opnieuw.</source>
        <translation>The system helper could not remove its data. First choose ‘Update system helper’, then try again.</translation>
    </message>
    <message>
        <source>De systeemhelper kon dit niet verwijderen: %@. Verwijder het zo nodig zelf, met beheerdersrechten.</source>
        <translation>The system helper could not remove this: %@. Remove it yourself if needed, with administrator rights.</translation>
    </message>
    <message>
        <source>De systeemhelper kon zijn opgeslagen gegevens niet verwijderen. Verwijder ze zo nodig zelf, met beheerdersrechten.</source>
        <translation>The system helper could not remove its stored data. Remove it yourself if needed, with administrator rights.</translation>
    </message>
    <message>
        <source>De systeemhelper staat uit en kon zijn opgeslagen gegevens niet verwijderen: %@. Zet hem aan en probeer het opnieuw, of verwijder het zelf met beheerdersrechten.</source>
        <translation>The system helper is switched off and could not remove its stored data: %@. Switch it on and try again, or remove it yourself with administrator rights.</translation>
    </message>
    <message>
        <source>Niet alles in de gegevensmap kon worden verwijderd: %@.</source>
        <translation>Not everything in the data folder could be removed: %@.</translation>
    </message>
    <message>
        <source>Reelkeep kon niet naar de prullenmand. Verwijder %@ met beheerdersrechten of met het pakketbeheer van je systeem.</source>
        <translation>Reelkeep could not be moved to the Trash. Remove %@ with administrator rights or with your system’s package manager.</translation>
    </message>
    <message>
        <source>Zoeken naar updates mislukte: de updateserver verwees naar een onveilig of ander adres.</source>
        <translation>Checking for updates failed: the update server pointed to an unsafe or different address.</translation>
    </message>
    <message>
        <source>Zoeken naar updates mislukte: het updatebericht is groter dan toegestaan.</source>
        <translation>Checking for updates failed: the update notice is larger than allowed.</translation>
    </message>
    <message>
        <source>Zoeken naar updates mislukte: de updateserver is niet bereikbaar.</source>
        <translation>Checking for updates failed: the update server cannot be reached.</translation>
    </message>
    <message>
        <source>De download van de update mislukte: de server verwees naar een onveilig of ander adres.</source>
        <translation>Downloading the update failed: the server pointed to an unsafe or different address.</translation>
    </message>
    <message>
        <source>De download van de update mislukte: het bestand is niet zo groot als aangekondigd. Er is niets bewaard.</source>
        <translation>Downloading the update failed: the file is not the size that was announced. Nothing was kept.</translation>
    </message>
    <message>
        <source>De download van de update mislukte: de controlesom van het bestand klopt niet. Er is niets bewaard.</source>
        <translation>Downloading the update failed: the file's checksum does not match. Nothing was kept.</translation>
    </message>
    <message>
        <source>De download van de update mislukte: er kon niet in de downloadmap worden geschreven.</source>
        <translation>Downloading the update failed: the download folder could not be written to.</translation>
    </message>
    <message>
        <source>De download van de update mislukte: de server is niet bereikbaar. Er is niets bewaard.</source>
        <translation>Downloading the update failed: the server cannot be reached. Nothing was kept.</translation>
    </message>
    <message>
        <source>Video %@: exacte beelden veilig uitlezen…</source>
        <translation>Video %@: safely reading the exact frames…</translation>
    </message>
    <message>
        <source>Video %@: exacte beelden veilig uitlezen… %@</source>
        <translation>Video %@: safely reading the exact frames… %@</translation>
    </message>
    <message>
        <source>Eerder beschikbaar voorbeeld staat niet meer in de cache. Maak het opnieuw met de bewaarde scan.</source>
        <translation>The preview made earlier is no longer in the cache. Make it again from the saved scan.</translation>
    </message>
    <message>
        <source>De controle van de beelden is gestopt.</source>
        <translation>The frame check was stopped.</translation>
    </message>
    <message>
        <source>Video %@: alle beelden controleren (%@ van %@)…</source>
        <translation>Video %@: checking all frames (%@ of %@)…</translation>
    </message>
    <message>
        <source>Het bestand kon niet worden bewaard omdat de bestandsnaam ongeldig is.</source>
        <translation>The file couldn’t be saved because the file name is invalid.</translation>
    </message>
    <message>
        <source>Het bestand kon niet worden bewaard.</source>
        <translation>The file couldn’t be saved.</translation>
    </message>
    <message>
        <source>Voorbeeld kon niet worden gelezen.</source>
        <translation>The preview could not be read.</translation>
    </message>
    <message>
        <source>STEEKPROEVEN · GEEN DOORLOPENDE VIDEO</source>
        <translation>SAMPLES · NOT CONTINUOUS VIDEO</translation>
    </message>
    <message>
        <source>Je keuze kon niet worden bewaard. Controleer de vrije ruimte op deze computer.</source>
        <translation>Your choice could not be saved. Check the free space on this computer.</translation>
    </message>
    <message>
        <source>Je eerdere keuze kon niet worden gelezen. Kies de delen die je wilt bewaren opnieuw.</source>
        <translation>Your earlier choice could not be read. Choose the parts you want to keep again.</translation>
    </message>
    <message>
        <source>Dit deel is voorbereid door een eerdere versie van Reelkeep en kan niet worden geëxporteerd. Bereid je beelden opnieuw voor om het te kiezen.</source>
        <translation>This part was prepared by an earlier version of Reelkeep and cannot be exported. Prepare your footage again to choose it.</translation>
    </message>
    <message>
        <source>Dit deel wordt bijgewerkt door de voorbereiding. Kies het zo meteen opnieuw.</source>
        <translation>This part is being updated by the preparation. Choose it again in a moment.</translation>
    </message>
    <message>
        <source>Je scan is bewaard. Bereid scènes voor vanuit de beeldposities die erin staan.</source>
        <translation>Your scan has been saved. Prepare scenes from the frame positions it holds.</translation>
    </message>
    <message>
        <source>Het voorbereiden is onderbroken. Ga verder om de bewaarde beelden opnieuw te gebruiken.</source>
        <translation>Preparation was interrupted. Continue to reuse the saved frames.</translation>
    </message>
    <message>
        <source>De voortgang kon niet worden bewaard: %@</source>
        <translation>The progress could not be saved: %@</translation>
    </message>
    <message>
        <source>Voorbereiden gepauzeerd. Je bewaarde beelden worden opnieuw gebruikt als je verdergaat.</source>
        <translation>Preparation paused. Your saved frames will be reused when you continue.</translation>
    </message>
    <message>
        <source>Gepauzeerd: je schijf is niet beschikbaar. Ze is losgekoppeld, of de computer is in slaap gegaan. Het voorbereiden gaat vanzelf verder als de schijf terug is.</source>
        <translation>Paused: your disk is not available. It was disconnected, or the computer went to sleep. Preparation continues by itself when the disk is back.</translation>
    </message>
    <message>
        <source>Je keuze kon niet worden bewaard: %@</source>
        <translation>Your choice could not be saved: %@</translation>
    </message>
    <message>
        <source>Beelden ophalen mislukt: %@</source>
        <translation>Could not fetch pictures: %@</translation>
    </message>
    <message>
        <source>De beelden konden niet van de schijf worden gelezen.</source>
        <translation>The pictures could not be read from the disk.</translation>
    </message>
    <message>
        <source>Toon beelden</source>
        <translation>Show pictures</translation>
    </message>
    <message>
        <source>Beelden ophalen…</source>
        <translation>Fetching pictures…</translation>
    </message>
    <message>
        <source>Veilig lokaal herstel</source>
        <translation>Safe local recovery</translation>
    </message>
    <message>
        <source>Je bron blijft ongewijzigd</source>
        <translation>Your source stays unchanged</translation>
    </message>
    <message>
        <source>Beveiligd</source>
        <translation>Protected</translation>
    </message>
    <message>
        <source>Audio van gezonde referentie controleren…</source>
        <translation>Checking the healthy reference’s audio…</translation>
    </message>
    <message>
        <source>Audio-profiel bevestigd: %@ kanalen · %@-bit PCM · %@ Hz</source>
        <translation>Audio profile confirmed: %@ channels · %@-bit PCM · %@ Hz</translation>
    </message>
    <message>
        <source>Dit bevestigt alleen de referentieparameters. Audio op de beschadigde schijf moet nog apart op eigendom, continuïteit en synchronisatie worden bewezen.</source>
        <translation>This confirms only the reference’s parameters. Audio on the damaged disk must still be proven separately for ownership, continuity and synchronization.</translation>
    </message>
    <message>
        <source>Referentie-audio is niet geschikt voor de huidige PCM24-analyse.</source>
        <translation>The reference audio is not suitable for the current PCM24 analysis.</translation>
    </message>
    <message>
        <source>Ontkoppeld</source>
        <translation>Unmounted</translation>
    </message>
    <message>
        <source>Nog gekoppeld</source>
        <translation>Still mounted</translation>
    </message>
    <message>
        <source>Geselecteerd</source>
        <translation>Selected</translation>
    </message>
    <message>
        <source>Selecteer deze schijf als bron voor een read-only scan.</source>
        <translation>Select this disk as the source for a read-only scan.</translation>
    </message>
    <message>
        <source>vereist</source>
        <translation>required</translation>
    </message>
    <message>
        <source>Niet geselecteerd</source>
        <translation>Not selected</translation>
    </message>
    <message>
        <source>Kies…</source>
        <translation>Choose…</translation>
    </message>
    <message>
        <source>Geen werkmap beschikbaar</source>
        <translation>No workspace available</translation>
    </message>
    <message>
        <source>Niet geladen</source>
        <translation>Not loaded</translation>
    </message>
    <message>
        <source>Niet geregistreerd</source>
        <translation>Not registered</translation>
    </message>
    <message>
        <source>Ingeschakeld</source>
        <translation>Enabled</translation>
    </message>
    <message>
        <source>Goedkeuring vereist</source>
        <translation>Approval required</translation>
    </message>
    <message>
        <source>Registratie nodig</source>
        <translation>Registration needed</translation>
    </message>
    <message>
        <source>Hulp nodig? Schrijf naar %@</source>
        <translation>Need help? Write to %@</translation>
    </message>
    <message>
        <source>Instellingen</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Over Reelkeep</source>
        <translation>About Reelkeep</translation>
    </message>
    <message>
        <source>Reelkeep Help</source>
        <translation>Help for Reelkeep</translation>
    </message>
    <message>
        <source>De resultaten van de scan worden nog geladen. Ga verder met voorbereiden als dat klaar is.</source>
        <translation>The scan’s results are still loading. Continue preparing when that has finished.</translation>
    </message>
    <message>
        <source>Niet alle groepen van de scan konden worden geladen. Ga verder met voorbereiden om het opnieuw te proberen; een nieuwe scan is niet nodig.</source>
        <translation>Not all groups of the scan could be loaded. Continue preparing to try again; a new scan is not needed.</translation>
    </message>
    <message>
        <source>Het voorbereiden staat op pauze. Je bewaarde beelden worden weer gebruikt als je verdergaat.</source>
        <translation>Preparation is paused. Your saved frames will be used again when you continue.</translation>
    </message>
    <message>
        <source>Je gekozen opnamen zijn voorbereid. Kies meer opnamen, of bereid alle beelden voor.</source>
        <translation>Your chosen recordings are prepared. Choose more recordings, or prepare all footage.</translation>
    </message>
    <message>
        <source>Er zijn geen afspeelbare delen voorbereid. Je scan is bewaard; bekijk de details hieronder.</source>
        <translation>No playable parts were prepared. Your scan is kept; see the details below.</translation>
    </message>
    <message>
        <source>Je delen zijn klaar. Kies de momenten die je wilt bewaren.</source>
        <translation>Your parts are ready. Choose the moments you want to keep.</translation>
    </message>
    <message>
        <source>De delen zijn klaar om te bekijken. Sommige opnamen hebben aandacht nodig; zie de details hieronder.</source>
        <translation>The parts are ready to view. Some recordings need attention; see the details below.</translation>
    </message>
    <message>
        <source>Opname %@: %@</source>
        <translation>Recording %@: %@</translation>
    </message>
    <message>
        <source>Oude bestandsmachtigingen konden niet worden hersteld; fysieke-schijfdetectie gaat wel door.</source>
        <translation>Earlier file permissions could not be restored; physical disk detection continues.</translation>
    </message>
    <message>
        <source>Een eerder gekozen map is nu niet bereikbaar, bijvoorbeeld op een schijf die niet is aangesloten. Tot die er weer is gebruikt Reelkeep de standaardmappen.</source>
        <translation>A previously chosen folder cannot be reached now, for example on a disk that is not connected. Until it is back, Reelkeep uses the standard folders.</translation>
    </message>
    <message>
        <source>De standaardwerkmap kon niet worden voorbereid: %@</source>
        <translation>The default workspace folder could not be prepared: %@</translation>
    </message>
    <message>
        <source>De systeemhelper is bijgewerkt. Je bestaande scans blijven bewaard.</source>
        <translation>The system helper has been updated. Your existing scans are kept.</translation>
    </message>
    <message>
        <source>Diagnostiek bewaren</source>
        <translation>Save diagnostics</translation>
    </message>
    <message>
        <source>Deze scan kon niet worden verwijderd: %@</source>
        <translation>This scan could not be deleted: %@</translation>
    </message>
    <message>
        <source>Deze scan kon niet worden verwijderd; er wordt nog aan gewerkt.</source>
        <translation>This scan could not be deleted; it is still being worked on.</translation>
    </message>
    <message>
        <source>Scan verwijderd; %@ vrijgemaakt. De schijf zelf is niet gewijzigd.</source>
        <translation>Scan deleted; %@ freed. The disk itself was not changed.</translation>
    </message>
    <message>
        <source>Het voorbeeld kon niet starten. Controleer de bron en de voltooide scan en probeer opnieuw.</source>
        <translation>The preview could not start. Check the source and the completed scan and try again.</translation>
    </message>
    <message>
        <source>De werkmap van Reelkeep is niet beschikbaar.</source>
        <translation>The Reelkeep workspace is not available.</translation>
    </message>
    <message>
        <source>Voorbeeld mislukt: %@</source>
        <translation>Preview failed: %@</translation>
    </message>
    <message>
        <source>Voorbeeld geannuleerd.</source>
        <translation>Preview cancelled.</translation>
    </message>
    <message>
        <source>Video %@: voorbeeld opbouwen met profiel %@…</source>
        <translation>Video %@: building the preview with profile %@…</translation>
    </message>
    <message>
        <source>De opgebouwde BRAW bevat niet exact de gevonden beelden.</source>
        <translation>The rebuilt BRAW does not hold exactly the frames that were found.</translation>
    </message>
    <message>
        <source>Een deel van de voorbeeldbeelden is beschikbaar. Probeer opnieuw voor de ontbrekende beelden.</source>
        <translation>Some of the preview pictures are available. Try again for the missing ones.</translation>
    </message>
    <message>
        <source>Stoppen is niet bevestigd. De achtergrondopdracht kan nog actief zijn.</source>
        <translation>Stopping was not confirmed. The background task may still be running.</translation>
    </message>
    <message>
        <source>Automatisch voorbeeld overgeslagen om opslag te begrenzen. Je kunt het later zelf starten.</source>
        <translation>Automatic preview skipped to limit storage. You can start it yourself later.</translation>
    </message>
    <message>
        <source>Achtergrondopdracht stoppen…</source>
        <translation>Stopping background task…</translation>
    </message>
    <message>
        <source>Video %@: nieuwe BRAW opbouwen met profiel %@…</source>
        <translation>Video %@: building a new BRAW with profile %@…</translation>
    </message>
    <message>
        <source>%@ van de %@ beelden konden niet volledig worden gedecodeerd. Het controlerapport is bewaard in %@.</source>
        <translation>%@ of the %@ frames could not be fully decoded. The check report was kept in %@.</translation>
    </message>
    <message>
        <source>Herstel mislukt: %@</source>
        <translation>Restore failed: %@</translation>
    </message>
    <message>
        <source>Video %@: opslaan in %@…</source>
        <translation>Video %@: saving in %@…</translation>
    </message>
    <message>
        <source>Alle %@ beelden gedecodeerd. Zonder audio; timing en kleur komen uit referentieprofiel %@. Beeldinhoud en opnamevolgorde zijn niet bevestigd.</source>
        <translation>All %@ frames decoded. No audio; timing and colour come from reference profile %@. Picture content and recording order are not confirmed.</translation>
    </message>
    <message>
        <source>Kies eerst minimaal één video of bestand om te herstellen.</source>
        <translation>First choose at least one video or file to restore.</translation>
    </message>
    <message>
        <source>Blackmagic RAW is niet herbouwd: %@</source>
        <translation>Blackmagic RAW was not rebuilt: %@</translation>
    </message>
    <message>
        <source>Je Blackmagic RAW-opnamen worden herbouwd…</source>
        <translation>Your Blackmagic RAW recordings are being rebuilt…</translation>
    </message>
    <message>
        <source>Controleer je herstelresultaten.</source>
        <translation>Check your restore results.</translation>
    </message>
    <message>
        <source>Er is niets teruggehaald.</source>
        <translation>Nothing was brought back.</translation>
    </message>
    <message>
        <source>%@ onderdeel is terug.</source>
        <translation>%@ item is back.</translation>
    </message>
    <message>
        <source>%@ onderdelen zijn terug.</source>
        <translation>%@ items are back.</translation>
    </message>
    <message>
        <source>%@ bestand hersteld en opgeslagen in %@.</source>
        <translation>%@ file restored and saved in %@.</translation>
    </message>
    <message>
        <source>%@ bestanden hersteld en opgeslagen in %@.</source>
        <translation>%@ files restored and saved in %@.</translation>
    </message>
    <message>
        <source>%@ video hersteld en opgeslagen in %@.</source>
        <translation>%@ video restored and saved in %@.</translation>
    </message>
    <message>
        <source>%@ video's hersteld en opgeslagen in %@.</source>
        <translation>%@ videos restored and saved in %@.</translation>
    </message>
    <message>
        <source>Herstel gestopt voordat iets werd opgeslagen.</source>
        <translation>Restore stopped before anything was saved.</translation>
    </message>
    <message>
        <source>Video&apos;s</source>
        <translation>Videos</translation>
    </message>
    <message>
        <source>Foto&apos;s</source>
        <translation>Photos</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Sound</translation>
    </message>
    <message>
        <source>Documenten</source>
        <translation>Documents</translation>
    </message>
    <message>
        <source>Overig</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>Nog %@. Met “Alles” kies je deze ook.</source>
        <translation>%@ more. “All” chooses these too.</translation>
    </message>
    <message>
        <source>Toon meer</source>
        <translation>Show more</translation>
    </message>
    <message>
        <source>Herbouwd</source>
        <translation>Rebuilt</translation>
    </message>
    <message>
        <source>%@ komt terug</source>
        <translation>%@ comes back</translation>
    </message>
    <message>
        <source>%@ beeld komt terug</source>
        <translation>%@ frame comes back</translation>
    </message>
    <message>
        <source>%@ beelden komen terug</source>
        <translation>%@ frames come back</translation>
    </message>
    <message>
        <source>Video %@</source>
        <translation>Video file %@</translation>
    </message>
    <message>
        <source>Foto %@</source>
        <translation>Photo %@</translation>
    </message>
    <message>
        <source>Geluid %@</source>
        <translation>Sound %@</translation>
    </message>
    <message>
        <source>Document %@</source>
        <translation>Document file %@</translation>
    </message>
    <message>
        <source>zonder naam gevonden</source>
        <translation>found without a name</translation>
    </message>
    <message>
        <source>Stopping disk activity…</source>
        <translation>Stopping activity on the disk…</translation>
    </message>
    <message>
        <source>Keeping the disk protected while it ejects…</source>
        <translation>Keeping the disk protected during the eject…</translation>
    </message>
    <message>
        <source>Waiting for disk reads to stop…</source>
        <translation>Waiting for the disk reads to stop…</translation>
    </message>
    <message>
        <source>Ejecting disk…</source>
        <translation>Ejecting the disk…</translation>
    </message>
    <message>
        <source>Reelkeep kon het uitwerpen niet voorbereiden. De schijf blijft alleen-lezen beschermd; probeer opnieuw.</source>
        <translation>Reelkeep could not prepare the eject. The disk stays protected as read-only; try again.</translation>
    </message>
    <message>
        <source>De schijf is nog in gebruik. Wacht tot de opdrachten zijn gestopt en probeer uitwerpen opnieuw.</source>
        <translation>The disk is still in use. Wait until the tasks have stopped and try ejecting again.</translation>
    </message>
    <message>
        <source>%@ is veilig uitgeworpen. Je kunt de kabel losmaken; je scan en bewaarde voorbeelden blijven behouden. De schijf blijft beschermd en opent de volgende keer weer alleen-lezen.</source>
        <translation>%@ was ejected safely. You can unplug the cable; your scan and saved previews are kept. The disk stays protected and opens read-only again next time.</translation>
    </message>
    <message>
        <source>%@ is veilig uitgeworpen. Je kunt de kabel losmaken; je scan en bewaarde voorbeelden blijven behouden.</source>
        <translation>%@ was ejected safely. You can unplug the cable; your scan and saved previews are kept.</translation>
    </message>
    <message>
        <source>Gereed</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>Bezig met zoeken…</source>
        <translation>Searching…</translation>
    </message>
    <message>
        <source>Voorbereiden…</source>
        <translation>Preparing…</translation>
    </message>
    <message>
        <source>Klaar voor read-only scan</source>
        <translation>Ready for a read-only scan</translation>
    </message>
    <message>
        <source>Klaar (wordt bij de scan veilig ontkoppeld)</source>
        <translation>Ready (safely unmounted for the scan)</translation>
    </message>
    <message>
        <source>Controle vereist</source>
        <translation>Check required</translation>
    </message>
    <message>
        <source>De namen op deze schijf</source>
        <translation>The names on this disk</translation>
    </message>
    <message>
        <source>konden niet worden gelezen</source>
        <translation>could not be read</translation>
    </message>
    <message>
        <source>worden gelezen, ongeveer een minuut</source>
        <translation>being read, about a minute</translation>
    </message>
    <message>
        <source>gelezen</source>
        <translation>read</translation>
    </message>
    <message>
        <source>nog niet gelezen</source>
        <translation>not read yet</translation>
    </message>
    <message>
        <source>De hele schijf, voor wat zijn naam kwijt is</source>
        <translation>The whole disk, for what lost its name</translation>
    </message>
    <message>
        <source>%@ van %@</source>
        <translation>%@ of %@</translation>
    </message>
    <message>
        <source>beoordelen wat er gevonden is</source>
        <translation>assessing what was found</translation>
    </message>
    <message>
        <source>nog ongeveer %@</source>
        <translation>about %@ left</translation>
    </message>
    <message>
        <source>gestopt bij %@</source>
        <translation>stopped at %@</translation>
    </message>
    <message>
        <source>gestopt</source>
        <translation>stopped</translation>
    </message>
    <message>
        <source>Bestanden die hun naam kwijt zijn</source>
        <translation>Files that lost their names</translation>
    </message>
    <message>
        <source>er kon niet naar worden gezocht</source>
        <translation>could not be searched for</translation>
    </message>
    <message>
        <source>%@ gevonden</source>
        <translation>%@ found</translation>
    </message>
    <message>
        <source>begint</source>
        <translation>starting</translation>
    </message>
    <message>
        <source>niets gevonden</source>
        <translation>nothing found</translation>
    </message>
    <message>
        <source>nog niet gezocht</source>
        <translation>not searched yet</translation>
    </message>
    <message>
        <source>nadat de hele schijf is gelezen</source>
        <translation>after the whole disk has been read</translation>
    </message>
    <message>
        <source>Blackmagic RAW-opnamen</source>
        <translation>Blackmagic RAW recordings</translation>
    </message>
    <message>
        <source>%@ kon niet worden klaargemaakt</source>
        <translation>%@ could not be prepared</translation>
    </message>
    <message>
        <source>%@ konden niet worden klaargemaakt</source>
        <translation>%@ could not be prepared</translation>
    </message>
    <message>
        <source>%@ van %@ klaar</source>
        <translation>%@ of %@ ready</translation>
    </message>
    <message>
        <source>wacht op je schijf</source>
        <translation>waiting for your disk</translation>
    </message>
    <message>
        <source>een eerste blik op elke opname</source>
        <translation>a first look at each recording</translation>
    </message>
    <message>
        <source>een eerste blik op %@ opname</source>
        <translation>a first look at %@ recording</translation>
    </message>
    <message>
        <source>een eerste blik op %@ opnamen</source>
        <translation>a first look at %@ recordings</translation>
    </message>
    <message>
        <source>deze: %@ van %@ beeld</source>
        <translation>this one: %@ of %@ frame</translation>
    </message>
    <message>
        <source>deze: %@ van %@ beelden</source>
        <translation>this one: %@ of %@ frames</translation>
    </message>
    <message>
        <source>wacht om te worden klaargemaakt</source>
        <translation>waiting to be prepared</translation>
    </message>
    <message>
        <source>Blackmagic RAW · %@ · bewaard zoals je het eerder koos</source>
        <translation>Blackmagic RAW · %@ · kept as you chose it before</translation>
    </message>
    <message>
        <source>Blackmagic RAW · %@ · zonder naam gevonden</source>
        <translation>Blackmagic RAW · %@ · found without a name</translation>
    </message>
    <message>
        <source>Opname %@</source>
        <translation>Recording %@</translation>
    </message>
    <message>
        <source>ongeveer %@</source>
        <translation>about %@</translation>
    </message>
    <message>
        <source>Wordt klaargemaakt</source>
        <translation>Being prepared</translation>
    </message>
    <message>
        <source>Wordt klaargemaakt · %@%%</source>
        <translation>Being prepared · %@%%</translation>
    </message>
    <message>
        <source>Wacht op zijn beurt</source>
        <translation>Waiting for its turn</translation>
    </message>
    <message>
        <source>Scannerselectie</source>
        <translation>Scanner selection</translation>
    </message>
    <message>
        <source>Geschikt</source>
        <translation>Eligible</translation>
    </message>
    <message>
        <source>Alleen bewijs</source>
        <translation>Evidence only</translation>
    </message>
    <message>
        <source>%@ bestand is precies zo gekopieerd als het op de schijf stond, en gecontroleerd tegen wat er is gelezen.</source>
        <translation>%@ file was copied exactly as it was on the disk and checked against what was read.</translation>
    </message>
    <message>
        <source>%@ bestanden zijn precies zo gekopieerd als ze op de schijf stonden, en gecontroleerd tegen wat er is gelezen.</source>
        <translation>%@ files were copied exactly as they were on the disk and checked against what was read.</translation>
    </message>
    <message>
        <source>%@ van %@ bestand is precies zo gekopieerd als het op de schijf stond.</source>
        <translation>%@ of %@ file was copied exactly as it was on the disk.</translation>
    </message>
    <message>
        <source>%@ van %@ bestanden zijn precies zo gekopieerd als ze op de schijf stonden.</source>
        <translation>%@ of %@ files were copied exactly as they were on the disk.</translation>
    </message>
    <message>
        <source>BRAW-bestand</source>
        <translation>BRAW file</translation>
    </message>
    <message>
        <source>Schijfimage</source>
        <translation>Disk image</translation>
    </message>
    <message>
        <source>Fysieke schijf</source>
        <translation>Physical disk</translation>
    </message>
    <message>
        <source>Beschadigd BRAW-bestand</source>
        <translation>Damaged BRAW file</translation>
    </message>
    <message>
        <source>Forensische schijfimage</source>
        <translation>Forensic disk image</translation>
    </message>
    <message>
        <source>De systeemhelper kan de gekozen schijf ontkoppelen en een hervatbare read-only sectorscan uitvoeren. Rapport en checkpoint blijven in afgeschermde systeemopslag.</source>
        <translation>The system helper can unmount the chosen disk and run a resumable read-only sector scan. The report and checkpoint stay in protected system storage.</translation>
    </message>
    <message>
        <source>Een forensische image werkt volledig binnen de veilige app-sandbox.</source>
        <translation>Reelkeep reads a forensic image itself, without the system helper.</translation>
    </message>
    <message>
        <source>Video %@: intacte video %@ controleren…</source>
        <translation>Video %@: checking intact video %@…</translation>
    </message>
    <message>
        <source>Kies een map op een gezonde schijf met een intacte video van dezelfde camera en instellingen.</source>
        <translation>Choose a folder on a healthy disk with an intact video from the same camera and settings.</translation>
    </message>
    <message>
        <source>Reelkeep gebruikt de opnamen in %@ bij het herbouwen. Haal je opnamen opnieuw terug.</source>
        <translation>Reelkeep uses the recordings in %@ for rebuilding. Recover your recordings again.</translation>
    </message>
    <message>
        <source>In deze map staat geen hele opname die Reelkeep kan gebruiken. Kies een map met een opname van dezelfde camera, gemaakt met dezelfde instellingen.</source>
        <translation>This folder holds no whole recording that Reelkeep can use. Choose a folder with a recording from the same camera, made with the same settings.</translation>
    </message>
    <message>
        <source>Intacte video&apos;s van dezelfde camera zoeken…</source>
        <translation>Searching for intact videos from the same camera…</translation>
    </message>
    <message>
        <source>Video %@: officiële SDK-controle van beeld %@…</source>
        <translation>Video %@: official SDK check of frame %@…</translation>
    </message>
    <message>
        <source>Beeld %@ kon niet worden gedecodeerd.</source>
        <translation>Frame %@ could not be decoded.</translation>
    </message>
    <message>
        <source>Er kon geen venster worden geopend om een map of bestand te kiezen.</source>
        <translation>No window could be opened to choose a folder or file.</translation>
    </message>
    <message>
        <source>Reelkeep kon zichzelf niet naar %@ kopiëren. Laat een beheerder het daar als root installeren en open het vanaf daar.</source>
        <translation>Reelkeep could not copy itself to %@. Have an administrator install it there as root and open it from there.</translation>
    </message>
    <message>
        <source>De systeemhelper kon niet worden afgemeld (%@). Laat een beheerder hem afmelden: als root in een terminal dovrin-helper-registration unregister uitvoeren, uit de map Contents/Library/LaunchServices van Reelkeep.</source>
        <translation>The system helper could not be unregistered (%@). Have an administrator unregister it: run dovrin-helper-registration unregister as root in a terminal, from Reelkeep’s Contents/Library/LaunchServices folder.</translation>
    </message>
    <message>
        <source>Op deze computer ontbreekt pkexec, waarmee Reelkeep om het wachtwoord van een beheerder vraagt. Laat een beheerder daarom dit commando als root uitvoeren in een terminal en kies daarna ‘Controleer opnieuw’:</source>
        <translation>This computer has no pkexec, which Reelkeep uses to ask for an administrator’s password. So have an administrator run this command as root in a terminal, then choose ‘Check Again’:</translation>
    </message>
    <message>
        <source>Een beheerder kan de systeemhelper ook zelf registreren: voer dit commando als root uit in een terminal en kies daarna ‘Controleer opnieuw’:</source>
        <translation>An administrator can also register the system helper by hand: run this command as root in a terminal, then choose ‘Check Again’:</translation>
    </message>
    <message>
        <source>Commando voor de beheerder</source>
        <translation>Command for the administrator</translation>
    </message>
    <message>
        <source>Kopieer commando</source>
        <translation>Copy command</translation>
    </message>
    <message>
        <source>Sluit je schijf nog niet aan. Zonder systeemhelper koppelt Linux hem gewoon aan en kan het erop schrijven. Is hij al aangesloten, laat hem dan zitten en gebruik hem niet.</source>
        <translation>Don’t connect your disk yet. Without the system helper, Linux simply mounts it and can write to it. If it is already connected, leave it in place and don’t use it.</translation>
    </message>
    <message>
        <source>Sluit je schijf pas nu aan. Schijven die je nu aansluit opent Reelkeep alleen-lezen, zodat Linux er niets op schrijft.</source>
        <translation>Connect your disk now. Reelkeep opens disks you connect now read-only, so Linux writes nothing to them.</translation>
    </message>
    <message>
        <source>De standaardmap van Reelkeep op deze computer</source>
        <translation>Reelkeep’s standard folder on this computer</translation>
    </message>
    <message>
        <source>Linux laat de systeemhelper de schijf nog niet rechtstreeks lezen: systemd schermt zijn dienst af van schijven. Laat een beheerder dat opheffen en probeer de scan opnieuw.</source>
        <translation>Linux does not yet let the system helper read the disk directly: systemd shields its service from disks. Have an administrator lift that and try the scan again.</translation>
    </message>
    <message>
        <source>Deze build van Reelkeep registreert de systeemhelper niet zelf: dat is bij het bouwen uitgezet. De systeemhelper is wel meegeleverd; een beheerder kan hem registreren met het commando dat Reelkeep toont.</source>
        <translation>This build of Reelkeep does not register the system helper itself: that was switched off when it was built. The system helper is included; an administrator can register it with the command Reelkeep shows.</translation>
    </message>
    <message>
        <source>Engineering-build: niet geschikt voor distributie. De systeemhelper is geregistreerd via een ontwikkelaarsinstelling.</source>
        <translation>Engineering build: not fit for distribution. The system helper was registered through a developer setting.</translation>
    </message>
    <message>
        <source>De systeemhelper is geregistreerd, maar systemd heeft hem nog niet aangezet. Kies ‘Zet systeemhelper aan’.</source>
        <translation>The system helper is registered, but systemd has not switched it on yet. Choose ‘Turn on system helper’.</translation>
    </message>
    <message>
        <source>De fysieke scan kan pas starten nadat de beperkte systeemhelper actief is en via zijn socket gecontroleerd is.</source>
        <translation>The physical scan can only start once the restricted system helper is running and has been checked through its socket.</translation>
    </message>
    <message>
        <source>De systeemhelper staat klaar, maar systemd heeft hem nog niet aangezet. Zet hem aan met het wachtwoord van een beheerder (pkexec) en druk daarna opnieuw op Scan.</source>
        <translation>The system helper is in place, but systemd has not switched it on yet. Switch it on with an administrator’s password (pkexec), then press Scan again.</translation>
    </message>
    <message>
        <source>systemd heeft de bijgewerkte systeemhelper nog niet aangezet. Kies ‘Zet systeemhelper aan’. Je bestaande scans blijven bewaard.</source>
        <translation>systemd has not switched on the updated system helper yet. Choose ‘Turn on system helper’. Your existing scans are kept.</translation>
    </message>
    <message>
        <source>Kon niet worden klaargemaakt</source>
        <translation>Could not be made ready</translation>
    </message>
    <message>
        <source>Niets afspeelbaars gevonden</source>
        <translation>Nothing playable found</translation>
    </message>
    <message>
        <source>Geen enkel beeld van deze opname kon worden gedecodeerd.</source>
        <translation>Not a single frame of this recording could be decoded.</translation>
    </message>
    <message>
        <source>De beelden van deze opname vormen geen deel dat afspeelt.</source>
        <translation>The frames of this recording form no part that plays.</translation>
    </message>
    <message>
        <source>Er is te weinig vrije ruimte in de beveiligde opslag van de systeemhelper op de systeemschijf van deze computer. Maak daar ruimte vrij en probeer opnieuw.</source>
        <translation>There is too little free space in the system helper's protected storage on this computer's system disk. Free up space there and try again.</translation>
    </message>
    <message>
        <source>Scène %@</source>
        <translation>Scene %@</translation>
    </message>
    <message>
        <source>Opname %@ · deel %@</source>
        <translation>Recording %@ · part %@</translation>
    </message>
    <message>
        <source>Reelkeep kon de uitgelezen beelden niet controleren: het bestand dat de systeemhelper heeft klaargezet ontbreekt of is onleesbaar. De bron is niet gewijzigd.</source>
        <translation>Reelkeep could not check the frames it read: the file the system helper prepared is missing or unreadable. The source has not been changed.</translation>
    </message>
    <message>
        <source>nog minder dan een minuut</source>
        <translation>less than a minute left</translation>
    </message>
    <message>
        <source>De bestandsbeheerder kon niet worden geopend.</source>
        <translation>The file manager could not be opened.</translation>
    </message>
</context>
<context>
    <name>app::AppModel</name>
    <message>
        <source>Schijfdetectie is nog niet uitgevoerd.</source>
        <translation>Disk detection has not run yet.</translation>
    </message>
</context>
<context>
    <name>app::AutomaticRestoreSteps</name>
    <message>
        <source>videoframes verzamelen</source>
        <translation>collecting video frames</translation>
    </message>
    <message>
        <source>BRAW-container opbouwen</source>
        <translation>building the BRAW container</translation>
    </message>
    <message>
        <source>officiële SDK-validatie</source>
        <translation>official SDK validation</translation>
    </message>
    <message>
        <source>watermerkpreview maken</source>
        <translation>creating the watermarked preview</translation>
    </message>
</context>
<context>
    <name>app::BlackmagicRuntime</name>
    <message>
        <source>%@ of %@</source>
        <translation>%@ or %@</translation>
    </message>
    <message>
        <source>Op deze schijf staan Blackmagic RAW-opnamen. Om die te tonen en te herbouwen heeft Reelkeep de gratis software ‘Blackmagic RAW %@’ van Blackmagic Design nodig (versie %@). De kopie die in DaVinci Resolve zit, telt niet mee. Installeer het van de supportpagina van Blackmagic Design en kies daarna Controleer opnieuw. Alle andere bestanden werken zonder.</source>
        <translation>This disk holds Blackmagic RAW recordings. To show and rebuild them, Reelkeep needs the free software ‘Blackmagic RAW %@’ from Blackmagic Design (version %@). The copy inside DaVinci Resolve does not count. Install it from the Blackmagic Design support page and then choose Check Again. All other files work without it.</translation>
    </message>
    <message>
        <source>Op deze schijf staan Blackmagic RAW-opnamen. Op deze Mac staat Blackmagic RAW %@; Reelkeep werkt met versie %@. Installeer een van die versies van de supportpagina van Blackmagic Design, waar elke versie onder haar eigen naam staat, en kies daarna Controleer opnieuw. Alle andere bestanden werken zonder.</source>
        <translation>This disk holds Blackmagic RAW recordings. This computer has Blackmagic RAW %@; Reelkeep works with version %@. Install one of those versions from the Blackmagic Design support page, where each version is listed under its own name, and then choose Check Again. All other files work without it.</translation>
    </message>
    <message>
        <source>Op Linux zoekt Reelkeep het in de map %@. Die map en alles erin moeten van root zijn en voor niemand anders te wijzigen.</source>
        <translation>On Linux, Reelkeep looks for it in the folder %@. That folder and everything in it must belong to root and be changeable by no one else.</translation>
    </message>
</context>
<context>
    <name>app::BlackmagicRuntimeBanner</name>
    <message>
        <source>Blackmagic RAW installeren</source>
        <translation>Install Blackmagic RAW</translation>
    </message>
    <message>
        <source>Open de supportpagina van Blackmagic Design</source>
        <translation>Open the Blackmagic Design support page</translation>
    </message>
    <message>
        <source>Controleer opnieuw</source>
        <translation>Check Again</translation>
    </message>
</context>
<context>
    <name>app::BrawSoundTally</name>
    <message>
        <source>Het geluid is mee teruggekomen.</source>
        <translation>The sound came back too.</translation>
    </message>
    <message>
        <source>%@ ervan heeft het geluid teruggekregen.</source>
        <translation>%@ of them got their sound back.</translation>
    </message>
    <message>
        <source>%@ ervan hebben het geluid teruggekregen.</source>
        <translation>%@ of them got their sound back.</translation>
    </message>
    <message>
        <source>Waar het geluid verloren ging, is het stil.</source>
        <translation>Where the sound was lost, it is silent.</translation>
    </message>
    <message>
        <source>In %@ ervan is het geluid stil waar het verloren ging.</source>
        <translation>In %@ of them the sound is silent where it was lost.</translation>
    </message>
    <message>
        <source>Alleen beeld: het geluid kon niet worden teruggehaald.</source>
        <translation>Picture only: the sound could not be recovered.</translation>
    </message>
    <message>
        <source>Alleen beeld: van geen van deze opnamen kon het geluid worden teruggehaald.</source>
        <translation>Picture only: the sound of none of these recordings could be recovered.</translation>
    </message>
    <message>
        <source>%@ ervan bevat alleen beeld: het geluid kon niet worden teruggehaald.</source>
        <translation>%@ of them has picture only: the sound could not be recovered.</translation>
    </message>
    <message>
        <source>%@ ervan bevatten alleen beeld: het geluid kon niet worden teruggehaald.</source>
        <translation>%@ of them have picture only: the sound could not be recovered.</translation>
    </message>
</context>
<context>
    <name>app::CameraRecordingFormat</name>
    <message>
        <source>ARRIRAW-beeld</source>
        <translation>ARRIRAW image</translation>
    </message>
    <message>
        <source>ARRIRAW HDE-beeld</source>
        <translation>ARRIRAW HDE image</translation>
    </message>
    <message>
        <source>MXF-video</source>
        <translation>MXF video</translation>
    </message>
    <message>
        <source>QuickTime-video</source>
        <translation>QuickTime video</translation>
    </message>
    <message>
        <source>MP4-video</source>
        <translation>MP4 video</translation>
    </message>
    <message>
        <source>Videobestand</source>
        <translation>Video file</translation>
    </message>
</context>
<context>
    <name>app::CarvedFileEntry</name>
    <message>
        <source>Volledig bereik gevonden</source>
        <translation>Full range found</translation>
    </message>
    <message>
        <source>Beelden zonder bestandsbegin · wordt bij export opgebouwd</source>
        <translation>Frames without file start · rebuilt on export</translation>
    </message>
    <message>
        <source>Onvolledig bereik · wordt bij export opgebouwd</source>
        <translation>Incomplete range · rebuilt on export</translation>
    </message>
    <message>
        <source>Onvolledig bereik</source>
        <translation>Incomplete range</translation>
    </message>
</context>
<context>
    <name>app::CatalogFileEntry</name>
    <message>
        <source>Niet uitleesbaar</source>
        <translation>Not readable</translation>
    </message>
    <message>
        <source>Verwijderd · de plek hoort nu bij een bestand dat nog op de schijf staat</source>
        <translation>Deleted · the space now belongs to a file still on the disk</translation>
    </message>
    <message>
        <source>Verwijderd · beschadigd, wordt bij export opgebouwd</source>
        <translation>Deleted · damaged, rebuilt on export</translation>
    </message>
    <message>
        <source>Op de schijf · beschadigd, wordt bij export opgebouwd</source>
        <translation>On the disk · damaged, rebuilt on export</translation>
    </message>
    <message>
        <source>Verwijderd</source>
        <translation>Deleted</translation>
    </message>
    <message>
        <source>Verwijderd · structuur intact</source>
        <translation>Deleted · structure intact</translation>
    </message>
    <message>
        <source>Verwijderd · lege index</source>
        <translation>Deleted · empty index</translation>
    </message>
    <message>
        <source>Verwijderd · index onvolledig</source>
        <translation>Deleted · index incomplete</translation>
    </message>
    <message>
        <source>Verwijderd · beschadigd of overschreven</source>
        <translation>Deleted · damaged or overwritten</translation>
    </message>
    <message>
        <source>Staat nog op de schijf</source>
        <translation>Still on the disk</translation>
    </message>
    <message>
        <source>Op de schijf · index compleet</source>
        <translation>On the disk · index complete</translation>
    </message>
    <message>
        <source>Op de schijf · lege index, opent niet</source>
        <translation>On the disk · empty index, does not open</translation>
    </message>
    <message>
        <source>Op de schijf · index onvolledig</source>
        <translation>On the disk · index incomplete</translation>
    </message>
    <message>
        <source>Op de schijf · beschadigd</source>
        <translation>On the disk · damaged</translation>
    </message>
</context>
<context>
    <name>app::ConnectionAdvice</name>
    <message>
        <source>Deze schijf geeft niet twee keer hetzelfde: van %@ stukjes die twee keer gelezen zijn, kwamen er %@ anders terug. Een kaart die het begeeft of een slechte kaartlezer, hub of kabel doet dit, en wat je nu terughaalt kan fouten bevatten die niet in je opnamen zitten. Probeer een andere kaartlezer, poort of kabel en zoek opnieuw. Blijft het zo, breng de kaart dan naar een datarecoverylab.</source>
        <translation>This disk does not return the same data twice: of %@ pieces that were read twice, %@ came back different. A failing card or a bad card reader, hub or cable does this, and what you recover now may contain errors that are not in your recordings. Try another card reader, port or cable and search again. If it stays this way, take the card to a data recovery lab.</translation>
    </message>
    <message>
        <source>Trage verbinding: deze schijf zit op %@, en daarover gaat hoogstens ongeveer %@ per seconde. De hele schijf lezen duurt minstens %@. Een zwakke of oude kabel, een hub of een trage poort doet dit: met een andere kabel of poort kan het vele malen sneller.</source>
        <translation>Slow connection: this disk is on %@, which carries at most about %@ per second. Reading the whole disk takes at least %@. A weak or old cable, a hub or a slow port does this: with another cable or port it can be many times faster.</translation>
    </message>
    <message>
        <source>De verbinding met deze schijf viel %@ keer weg. Dat doet een zwakke kabel of een losse stekker. Gebruik een andere kabel of poort voordat je verdergaat.</source>
        <translation>The connection to this disk dropped %@ times. A weak cable or a loose plug does this. Use another cable or port before you continue.</translation>
    </message>
    <message>
        <source>Er is al %@ bijna niets gelezen. Misschien werkt de schijf aan een beschadigde plek, of is de kabel of poort zwak. Duurt dit voort, stop dan, probeer een andere kabel of poort en ga verder.</source>
        <translation>Almost nothing has been read for %@. The disk may be working on a damaged spot, or the cable or port is weak. If this goes on, stop, try another cable or port and continue.</translation>
    </message>
    <message>
        <source>Het lezen gaat heel langzaam: %@ per seconde of minder. Dat kan aan de schijf of kaart zelf liggen, of aan een zwakke kabel, kaartlezer of poort. Blijft het zo traag, stop dan, probeer een andere kabel of poort en ga verder.</source>
        <translation>Reading is very slow: %@ per second or less. That may be the disk or card itself, or a weak cable, card reader or port. If it stays this slow, stop, try another cable or port and continue.</translation>
    </message>
    <message>
        <source>Trage verbinding: deze schijf zit op %@, en daarover gaat hoogstens ongeveer %@ per seconde. Een zwakke of oude kabel, een hub of een trage poort doet dit: met een andere kabel of poort kan het vele malen sneller.</source>
        <translation>Slow connection: this disk is on %@, which carries at most about %@ per second. A weak or old cable, a hub or a slow port does this: with another cable or port it can be many times faster.</translation>
    </message>
    <message>
        <source>Er is even bijna niets gelezen. Misschien werkt de schijf aan een beschadigde plek, of is de kabel of poort zwak. Duurt dit voort, stop dan, probeer een andere kabel of poort en ga verder.</source>
        <translation>For a moment almost nothing was read. The disk may be working on a damaged spot, or the cable or port is weak. If this goes on, stop, try another cable or port and continue.</translation>
    </message>
    <message>
        <source>Er is al een tijd bijna niets gelezen. Misschien werkt de schijf aan een beschadigde plek, of is de kabel of poort zwak. Duurt dit voort, stop dan, probeer een andere kabel of poort en ga verder.</source>
        <translation>Almost nothing has been read for a while. The disk may be working on a damaged spot, or the cable or port is weak. If this goes on, stop, try another cable or port and continue.</translation>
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
        <translation>About Reelkeep</translation>
    </message>
    <message>
        <source>Zoek naar updates…</source>
        <translation>Check for Updates…</translation>
    </message>
    <message>
        <source>Instellingen…</source>
        <translation>Settings…</translation>
    </message>
    <message>
        <source>Reelkeep afsluiten</source>
        <translation>Quit Reelkeep</translation>
    </message>
    <message>
        <source>Archief</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Nieuw venster</source>
        <translation>New Window</translation>
    </message>
    <message>
        <source>Nieuwe diagnose</source>
        <translation>New Diagnosis</translation>
    </message>
    <message>
        <source>Vernieuw jobs</source>
        <translation>Refresh Jobs</translation>
    </message>
    <message>
        <source>Geavanceerde weergave</source>
        <translation>Advanced View</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Reelkeep Help</source>
        <translation>Help for Reelkeep</translation>
    </message>
    <message>
        <source>Meer menu’s</source>
        <translation>More menus</translation>
    </message>
</context>
<context>
    <name>app::EngineClientError</name>
    <message>
        <source>De engine-manifest ontbreekt: %@</source>
        <translation>The engine manifest is missing: %@</translation>
    </message>
    <message>
        <source>De engine-manifest is ongeldig: %@</source>
        <translation>The engine manifest is invalid: %@</translation>
    </message>
    <message>
        <source>De engine-hash wijkt af (verwacht %@, gevonden %@).</source>
        <translation>The engine hash differs (expected %@, found %@).</translation>
    </message>
    <message>
        <source>De SDK-helper-hash wijkt af (verwacht %@, gevonden %@).</source>
        <translation>The SDK helper hash differs (expected %@, found %@).</translation>
    </message>
    <message>
        <source>De rapport-hash wijkt af (verwacht %@, gevonden %@).</source>
        <translation>The report hash differs (expected %@, found %@).</translation>
    </message>
    <message>
        <source>Engine-opdracht mislukt (status %@): %@</source>
        <translation>Engine command failed (status %@): %@</translation>
    </message>
    <message>
        <source>Reelkeep kon een eigen tussenresultaat niet lezen. Probeer het opnieuw. Lukt het weer niet, exporteer dan de diagnostiek en stuur die naar support.</source>
        <translation>Reelkeep could not read one of its own intermediate results. Please try again. If it fails again, export the diagnostics and send them to support.</translation>
    </message>
    <message>
        <source>De gecontroleerde dovrin-engine is niet gevonden. Bouw eerst de release-engine.</source>
        <translation>The verified dovrin engine was not found. Build the release engine first.</translation>
    </message>
    <message>
        <source>De gecontroleerde Blackmagic RAW SDK-helper is niet gevonden.</source>
        <translation>The verified Blackmagic RAW SDK helper was not found.</translation>
    </message>
    <message>
        <source>De engine gaf meer JSON-uitvoer dan de GUI veilig accepteert.</source>
        <translation>The engine produced more JSON output than the app can safely accept.</translation>
    </message>
    <message>
        <source>Deze job draait al vanuit de applicatie.</source>
        <translation>This job is already running from the app.</translation>
    </message>
</context>
<context>
    <name>app::FullDiskAccessCard</name>
    <message>
        <source>Werkt het daarna nog niet?</source>
        <translation>Still not working after that?</translation>
    </message>
    <message>
        <source>Herstart systeemhelper</source>
        <translation>Restart system helper</translation>
    </message>
    <message>
        <source>Dit heb ik gedaan</source>
        <translation>I have done this</translation>
    </message>
    <message>
        <source>In de map die de eerste knop toont, zet een beheerder in de aanvulling op com.dovrin.privileged-helper.service PrivateDevices=no en DeviceAllow=block-* r, of haalt hij DevicePolicy=closed of strict weg, en voert hij daarna als root systemctl daemon-reload uit. De systeemhelper is DovrinPrivilegedHelper in Contents/Library/LaunchServices van Reelkeep; dovrin leest de schijf. Verplaats niets uit Reelkeep naar een andere map.</source>
        <translation>In the folder the first button shows, an administrator sets PrivateDevices=no and DeviceAllow=block-* r in the drop-in for com.dovrin.privileged-helper.service, or removes DevicePolicy=closed or strict, and then runs systemctl daemon-reload as root. The system helper is DovrinPrivilegedHelper in Reelkeep’s Contents/Library/LaunchServices; dovrin reads the disk. Don’t move anything out of Reelkeep into another folder.</translation>
    </message>
    <message>
        <source>Laatste stap: toegang tot schijven</source>
        <translation>Last step: access to disks</translation>
    </message>
    <message>
        <source>Linux laat de systeemhelper je schijf nog niet rechtstreeks lezen: systemd schermt zijn dienst af van schijven. Laat een beheerder dat opheffen en zoek daarna opnieuw.</source>
        <translation>Linux does not yet let the system helper read your disk directly: systemd shields its service from disks. Have an administrator lift that, then search again.</translation>
    </message>
    <message>
        <source>Nog één stap: de systeemhelper leest je schijf als root, maar systemd kan zijn dienst van schijven afschermen. Reelkeep kijkt of de dienst schijven mag lezen. Dit scherm gaat vanzelf verder zodra het is gelukt.</source>
        <translation>One more step: the system helper reads your disk as root, but systemd can shield its service from disks. Reelkeep checks whether the service may read disks. This screen moves on by itself once it works.</translation>
    </message>
    <message>
        <source>Reelkeep ziet de wijziging vanzelf; opnieuw openen is niet nodig. Daarna kun je zoeken.</source>
        <translation>Reelkeep notices the change by itself; there is no need to reopen it. Then you can search.</translation>
    </message>
    <message>
        <source>Toegang tot schijven nodig</source>
        <translation>Access to disks needed</translation>
    </message>
    <message>
        <source>Toon Reelkeep in bestandsbeheer</source>
        <translation>Show Reelkeep in the file manager</translation>
    </message>
    <message>
        <source>Toon de instellingen van de systeemhelper</source>
        <translation>Show the system helper’s settings</translation>
    </message>
    <message>
        <source>Zoek daarna opnieuw; Reelkeep hoeft daarvoor niet opnieuw te starten.</source>
        <translation>Then search again; Reelkeep does not need to restart for that.</translation>
    </message>
</context>
<context>
    <name>app::HelperClientFailure</name>
    <message>
        <source>De systeemhelper gaf een antwoord dat Reelkeep niet kan lezen. Start Reelkeep opnieuw.</source>
        <translation>The system helper gave an answer Reelkeep cannot read. Restart Reelkeep.</translation>
    </message>
</context>
<context>
    <name>app::HelperReadinessBanner</name>
    <message>
        <source>Eerst: de systeemhelper installeren</source>
        <translation>First: install the system helper</translation>
    </message>
    <message>
        <source>Installeer systeemhelper</source>
        <translation>Install system helper</translation>
    </message>
    <message>
        <source>Deze build staat geen helperregistratie toe.</source>
        <translation>This build does not allow registering the helper.</translation>
    </message>
    <message>
        <source>Systeemhelper bijwerken</source>
        <translation>Update system helper</translation>
    </message>
    <message>
        <source>Deze app en de actieve systeemhelper horen niet bij elkaar. Werk de helper bij voordat je verdergaat. Je scans en herstelbestanden blijven bewaard.</source>
        <translation>This app and the running system helper do not belong together. Update the helper before you continue. Your scans and recovered files are kept.</translation>
    </message>
    <message>
        <source>De systeemhelper antwoordt niet zoals deze versie verwacht. Is Reelkeep net bijgewerkt of verplaatst, kies dan ‘Werk systeemhelper bij’. Heb je hem net toegestaan, dan gaat dit scherm vanzelf verder.</source>
        <translation>The system helper does not answer as this version expects. If Reelkeep was just updated or moved, choose ‘Update system helper’. If you just allowed it, this screen moves on by itself.</translation>
    </message>
    <message>
        <source>Werk systeemhelper bij</source>
        <translation>Update system helper</translation>
    </message>
    <message>
        <source>Controleer opnieuw</source>
        <translation>Check Again</translation>
    </message>
    <message>
        <source>Toestemming nodig</source>
        <translation>Permission needed</translation>
    </message>
    <message>
        <source>Wachten op je toestemming…</source>
        <translation>Waiting for your permission…</translation>
    </message>
    <message>
        <source>De systeemhelper is nog niet beschikbaar.</source>
        <translation>The system helper is not available yet.</translation>
    </message>
    <message>
        <source>De systeemhelper staat op zijn plek, maar systemd heeft hem nog niet aangezet. Zet hem aan; pkexec vraagt daarbij om het wachtwoord van een beheerder. Dit scherm gaat vanzelf verder zodra dat is gebeurd.</source>
        <translation>The system helper is in place, but systemd has not switched it on yet. Switch it on; pkexec asks for an administrator’s password. This screen moves on by itself once that is done.</translation>
    </message>
    <message>
        <source>Installeer Reelkeep eerst op zijn vaste plek</source>
        <translation>First install Reelkeep in its fixed place</translation>
    </message>
    <message>
        <source>Installeer en open opnieuw</source>
        <translation>Install and reopen</translation>
    </message>
    <message>
        <source>Reelkeep draait nu vanaf een plek die niet alleen een beheerder kan wijzigen, of vanaf een andere schijf. systemd start de systeemhelper als root, dus vanaf daar kan hij niet worden geïnstalleerd of bijgewerkt. Reelkeep kan zichzelf naar %@ kopiëren, met het wachtwoord van een beheerder (pkexec), en daar opnieuw openen.</source>
        <translation>Reelkeep is now running from a place that not only an administrator can change, or from another disk. systemd starts the system helper as root, so it cannot be installed or updated from there. Reelkeep can copy itself to %@, with an administrator’s password (pkexec), and open again there.</translation>
    </message>
    <message>
        <source>Reelkeep heeft een systeemhelper nodig om je schijf alleen-lezen te openen en rechtstreeks te lezen. Reelkeep registreert hem bij systemd, dat hem als root start wanneer Reelkeep hem nodig heeft; pkexec vraagt daarvoor om het wachtwoord van een beheerder. Doe dit voordat je de schijf aansluit: tot de helper werkt, koppelt Linux een aangesloten schijf gewoon aan en kan het erop schrijven.</source>
        <translation>Reelkeep needs a system helper to open your disk read-only and read it directly. Reelkeep registers it with systemd, which starts it as root whenever Reelkeep needs it; pkexec asks for an administrator’s password to do so. Do this before you connect the disk: until the helper works, Linux simply mounts a connected disk and can write to it.</translation>
    </message>
    <message>
        <source>Zet systeemhelper aan</source>
        <translation>Turn on system helper</translation>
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
        <translation>Recover recordings from cards and disks</translation>
    </message>
    <message>
        <source>Kies een schijf of schijfkopie om te beginnen.</source>
        <translation>Choose a disk or disk image to begin.</translation>
    </message>
    <message>
        <source>Versie %@</source>
        <translation>Version %@</translation>
    </message>
</context>
<context>
    <name>app::PhysicalScanActivity</name>
    <message>
        <source>Duur onbekend</source>
        <translation>Duration unknown</translation>
    </message>
    <message>
        <source>minder dan een minuut</source>
        <translation>less than a minute</translation>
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
        <translation>Checking the frames found</translation>
    </message>
    <message>
        <source>Gecontroleerde beelden aan de frames koppelen</source>
        <translation>Matching the checked pictures to the frames</translation>
    </message>
    <message>
        <source>Bewaarde gegevens controleren en ontbrekende beelden zoeken</source>
        <translation>Checking saved data and looking for missing frames</translation>
    </message>
    <message>
        <source>Controleren of de schijf twee keer hetzelfde geeft</source>
        <translation>Checking that the disk gives the same data twice</translation>
    </message>
    <message>
        <source>Schijf lezen en bestanden zoeken</source>
        <translation>Reading the disk and looking for files</translation>
    </message>
    <message>
        <source>Doorgang 1 van 2: beelden zoeken</source>
        <translation>Pass 1 of 2: looking for frames</translation>
    </message>
    <message>
        <source>Doorgang 2 van 2: hele schijf controleren</source>
        <translation>Pass 2 of 2: checking the whole disk</translation>
    </message>
    <message>
        <source>Gevonden beelden groeperen</source>
        <translation>Grouping the frames found</translation>
    </message>
    <message>
        <source>Voorbereiden…</source>
        <translation>Preparing…</translation>
    </message>
    <message>
        <source>Annuleren…</source>
        <translation>Cancelling…</translation>
    </message>
</context>
<context>
    <name>app::PrivilegedHelperClientError</name>
    <message>
        <source>De systeemhelperinterface kon niet worden geopend.</source>
        <translation>The system helper interface could not be opened.</translation>
    </message>
    <message>
        <source>De systeemhelper gaf geen veilig statuscontract terug.</source>
        <translation>The system helper did not return a safe status contract.</translation>
    </message>
    <message>
        <source>De systeemhelper hoort bij een andere appversie. Werk de systeemhelper bij om veilig verder te gaan. Bestaande scans blijven behouden.</source>
        <translation>The system helper belongs to another app version. Update the system helper to continue safely. Existing scans are kept.</translation>
    </message>
    <message>
        <source>De systeemhelper kon de uitsluitend-lezen apparaatopening niet bewijzen.</source>
        <translation>The system helper could not prove that the device was opened read-only.</translation>
    </message>
    <message>
        <source>De systeemhelper gaf geen veilig fysiek-scanjobcontract terug.</source>
        <translation>The system helper did not return a safe physical scan job contract.</translation>
    </message>
    <message>
        <source>De systeemhelper gaf geen veilig fysiek-extractiecontract terug.</source>
        <translation>The system helper did not return a safe physical extraction contract.</translation>
    </message>
    <message>
        <source>De systeemhelper antwoordde niet binnen 30 seconden.</source>
        <translation>The system helper did not answer within 30 seconds.</translation>
    </message>
    <message>
        <source>De systeemhelper is niet bereikbaar. Controleer of Reelkeep volledig is geïnstalleerd en probeer opnieuw.</source>
        <translation>The system helper cannot be reached. Check that Reelkeep is fully installed and try again.</translation>
    </message>
    <message>
        <source>De systeemhelper weigert deze app verder te bedienen. Start Reelkeep opnieuw.</source>
        <translation>The system helper refuses to serve this app any further. Restart Reelkeep.</translation>
    </message>
    <message>
        <source>De systeemhelper gaf een antwoord dat Reelkeep niet kan lezen. Start Reelkeep opnieuw.</source>
        <translation>The system helper gave an answer Reelkeep cannot read. Restart Reelkeep.</translation>
    </message>
</context>
<context>
    <name>app::PrivilegedHelperRegistrationError</name>
    <message>
        <source>De systeemhelper wordt niet geregistreerd: Reelkeep staat op een plek die niet alleen door de beheerder te wijzigen is (%@). Installeer Reelkeep als beheerder en start het vanaf daar.</source>
        <translation>The system helper is not registered: Reelkeep is in a place that not only the administrator can change (%@). Install Reelkeep as an administrator and start it from there.</translation>
    </message>
    <message>
        <source>Registratie van de systeemhelper mislukt: %@</source>
        <translation>Registering the system helper failed: %@</translation>
    </message>
</context>
<context>
    <name>app::ReelkeepDiagnostic</name>
    <message>
        <source>Technische details</source>
        <translation>Technical details</translation>
    </message>
    <message>
        <source>Kopieer details</source>
        <translation>Copy details</translation>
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
        <translation>The saved analysis does not match this data. The earlier results have been kept.</translation>
    </message>
</context>
<context>
    <name>app::SourceDisconnected</name>
    <message>
        <source>Sluit de oorspronkelijke schijf opnieuw aan.</source>
        <translation>Reconnect the original disk.</translation>
    </message>
</context>
<context>
    <name>app::UninstallSection</name>
    <message>
        <source>Reelkeep verwijderen</source>
        <translation>Remove Reelkeep</translation>
    </message>
    <message>
        <source>Verwijdert de systeemhelper, de alleen-lezen bescherming van je herstelschijven en wat de helper op deze computer bewaart. Bestanden die je hebt geëxporteerd en je werkmap blijven staan.</source>
        <translation>Removes the system helper, the read-only protection of your recovery disks and what the helper stored on this computer. Files you exported and your working folder stay.</translation>
    </message>
    <message>
        <source>Verwijder ook mijn voorbereide fragmenten, selecties en instellingen</source>
        <translation>Also remove my prepared fragments, selections and settings</translation>
    </message>
    <message>
        <source>Verwijder van deze computer…</source>
        <translation>Remove from this computer…</translation>
    </message>
    <message>
        <source>Er loopt nog een scan, voorbereiding of export. Wacht tot die klaar is of stop die eerst.</source>
        <translation>A scan, preparation or export is still running. Wait until it has finished or stop it first.</translation>
    </message>
    <message>
        <source>Reelkeep van deze computer verwijderen?</source>
        <translation>Remove Reelkeep from this computer?</translation>
    </message>
    <message>
        <source>Herstelschijven worden daarna niet meer alleen-lezen aangekoppeld. Scans op deze computer zijn daarna weg; de schijven zelf blijven ongewijzigd.</source>
        <translation>Recovery disks will no longer be mounted read-only afterwards. Scans on this computer will be gone; the disks themselves stay unchanged.</translation>
    </message>
    <message>
        <source>Verwijder</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Annuleer</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>De systeemonderdelen zijn verwijderd.</source>
        <translation>The system components have been removed.</translation>
    </message>
    <message>
        <source>Verplaats Reelkeep naar de prullenmand en sluit af</source>
        <translation>Move Reelkeep to the Trash and quit</translation>
    </message>
</context>
<context>
    <name>app::OriginalFileExport</name>
    <message>
        <source>%@ gekopieerde opname heeft een lege beeldenlijst en gaat zo niet open. De inhoud is ongewijzigd gekopieerd. Biedt de lijst aan om haar te herbouwen, kies haar daar dan opnieuw.</source>
        <translation>%@ copied recording has an empty picture list and will not open as it is. Its content was copied unchanged. If the list offers to rebuild it, choose it there again.</translation>
    </message>
    <message>
        <source>%@ gekopieerde opnamen hebben een lege beeldenlijst en gaan zo niet open. De inhoud is ongewijzigd gekopieerd. Biedt de lijst aan om ze te herbouwen, kies ze daar dan opnieuw.</source>
        <translation>%@ copied recordings have an empty picture list and will not open as they are. Their content was copied unchanged. If the list offers to rebuild them, choose them there again.</translation>
    </message>
    <message>
        <source>%@ gekopieerde opname staat maar voor een deel in haar beeldenlijst. Ze gaat misschien open, maar wat na het laatste beeld in die lijst komt, wordt niet afgespeeld.</source>
        <translation>%@ copied recording is only partly covered by its picture list. It may open, but what comes after the last picture in that list will not play.</translation>
    </message>
    <message>
        <source>%@ gekopieerde opnamen staan maar voor een deel in hun beeldenlijst. Ze gaan misschien open, maar wat na het laatste beeld in die lijst komt, wordt niet afgespeeld.</source>
        <translation>%@ copied recordings are only partly covered by their picture lists. They may open, but what comes after the last picture in those lists will not play.</translation>
    </message>
    <message>
        <source>%@ herbouwd beeld</source>
        <translation>%@ rebuilt frame</translation>
    </message>
    <message>
        <source>%@ herbouwde beelden</source>
        <translation>%@ rebuilt frames</translation>
    </message>
    <message>
        <source>%@ beschadigde ProRes-opname is beeld voor beeld herbouwd en naast de kopie bewaard als "(rebuilt).mov": %@, waarvan %@ hersteld met delen van het beeld ernaast en %@ ontbrekend en getoond als het beeld ervoor.</source>
        <translation>%@ damaged ProRes recording was rebuilt frame by frame and saved beside the copy as "(rebuilt).mov": %@, of which %@ repaired with parts of the neighbouring frame and %@ missing and shown as the frame before.</translation>
    </message>
    <message>
        <source>%@ beschadigde ProRes-opname is beeld voor beeld herbouwd en naast de kopie bewaard als "(rebuilt).mov": %@, waarvan %@ hersteld met delen van de beelden ernaast en %@ ontbrekend en getoond als het beeld ervoor.</source>
        <translation>%@ damaged ProRes recording was rebuilt frame by frame and saved beside the copy as "(rebuilt).mov": %@, of which %@ repaired with parts of the neighbouring frames and %@ missing and shown as the frame before.</translation>
    </message>
    <message>
        <source>%@ beschadigde ProRes-opnamen zijn beeld voor beeld herbouwd en naast hun kopieën bewaard als "(rebuilt).mov": %@, waarvan %@ hersteld met delen van het beeld ernaast en %@ ontbrekend en getoond als het beeld ervoor.</source>
        <translation>%@ damaged ProRes recordings were rebuilt frame by frame and saved beside their copies as "(rebuilt).mov": %@, of which %@ repaired with parts of the neighbouring frame and %@ missing and shown as the frame before.</translation>
    </message>
    <message>
        <source>%@ beschadigde ProRes-opnamen zijn beeld voor beeld herbouwd en naast hun kopieën bewaard als "(rebuilt).mov": %@, waarvan %@ hersteld met delen van de beelden ernaast en %@ ontbrekend en getoond als het beeld ervoor.</source>
        <translation>%@ damaged ProRes recordings were rebuilt frame by frame and saved beside their copies as "(rebuilt).mov": %@, of which %@ repaired with parts of the neighbouring frames and %@ missing and shown as the frame before.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname heeft het geluid behouden zoals het is opgenomen.</source>
        <translation>%@ rebuilt recording kept its sound as it was recorded.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen hebben het geluid behouden zoals het is opgenomen.</source>
        <translation>%@ rebuilt recordings kept their sound as it was recorded.</translation>
    </message>
    <message>
        <source>Het geluid is stil waar het in het verloren deel lag.</source>
        <translation>The sound is silent where it lay in the lost part.</translation>
    </message>
    <message>
        <source>In %@ ervan is het geluid stil waar het in het verloren deel lag.</source>
        <translation>In %@ of them the sound is silent where it lay in the lost part.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname bevat alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opname was dat niet zo, of ze had geen geluid.</source>
        <translation>%@ rebuilt recording holds pictures only. Sound is kept when the recording's own picture list survived, or when the file itself says where the sound lies, as an MXF file does; for this recording that was not the case, or it had no sound.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen bevatten alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opnamen was dat niet zo, of ze hadden geen geluid.</source>
        <translation>%@ rebuilt recordings hold pictures only. Sound is kept when the recording's own picture list survived, or when the file itself says where the sound lies, as an MXF file does; for these recordings that was not the case, or they had no sound.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname zegt niet met welke beeldsnelheid ze is opgenomen en staat op 25 beelden per seconde. Stel de juiste snelheid in je montagesoftware in als ze te snel of te langzaam afspeelt.</source>
        <translation>%@ rebuilt recording does not say at which frame rate it was recorded and is set to 25 frames per second. Set the right rate in your editing software if it plays too fast or too slow.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen zeggen niet met welke beeldsnelheid ze zijn opgenomen en staan op 25 beelden per seconde. Stel de juiste snelheid in je montagesoftware in als ze te snel of te langzaam afspelen.</source>
        <translation>%@ rebuilt recordings do not say at which frame rate they were recorded and are set to 25 frames per second. Set the right rate in your editing software if they play too fast or too slow.</translation>
    </message>
    <message>
        <source>%@ beschadigde H.264-, H.265- of MPEG-2-opname is herbouwd en naast de kopie bewaard als "(rebuilt).mov": %@ beeld precies zoals opgenomen bewaard.</source>
        <translation>%@ damaged H.264, H.265 or MPEG-2 recording was rebuilt and saved beside the copy as "(rebuilt).mov": %@ picture kept exactly as recorded.</translation>
    </message>
    <message>
        <source>%@ beschadigde H.264-, H.265- of MPEG-2-opname is herbouwd en naast de kopie bewaard als "(rebuilt).mov": %@ beelden precies zoals opgenomen bewaard.</source>
        <translation>%@ damaged H.264, H.265 or MPEG-2 recording was rebuilt and saved beside the copy as "(rebuilt).mov": %@ pictures kept exactly as recorded.</translation>
    </message>
    <message>
        <source>%@ beschadigde H.264-, H.265- of MPEG-2-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).mov": %@ beeld precies zoals opgenomen bewaard.</source>
        <translation>%@ damaged H.264, H.265 or MPEG-2 recordings were rebuilt and saved beside their copies as "(rebuilt).mov": %@ picture kept exactly as recorded.</translation>
    </message>
    <message>
        <source>%@ beschadigde H.264-, H.265- of MPEG-2-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).mov": %@ beelden precies zoals opgenomen bewaard.</source>
        <translation>%@ damaged H.264, H.265 or MPEG-2 recordings were rebuilt and saved beside their copies as "(rebuilt).mov": %@ pictures kept exactly as recorded.</translation>
    </message>
    <message>
        <source>%@ beeld kon niet worden bewaard (beschadigd, ontbrekend of gebouwd op een beeld dat dat is): het beeld ervoor blijft zo lang staan.</source>
        <translation>%@ picture could not be kept (damaged, missing or built on a picture that is): the picture before it stays on screen for that long.</translation>
    </message>
    <message>
        <source>%@ beelden konden niet worden bewaard (beschadigd, ontbrekend of gebouwd op een beeld dat dat is): het beeld ervoor blijft zo lang staan.</source>
        <translation>%@ pictures could not be kept (damaged, missing or built on a picture that is): the picture before them stays on screen for that long.</translation>
    </message>
    <message>
        <source>Ze heeft het geluid behouden zoals het is opgenomen.</source>
        <translation>It kept its sound as it was recorded.</translation>
    </message>
    <message>
        <source>%@ ervan heeft het geluid behouden zoals het is opgenomen.</source>
        <translation>%@ of them kept its sound as it was recorded.</translation>
    </message>
    <message>
        <source>%@ ervan hebben het geluid behouden zoals het is opgenomen.</source>
        <translation>%@ of them kept their sound as it was recorded.</translation>
    </message>
    <message>
        <source>In %@ is het geluid stil waar het in het verloren deel lag.</source>
        <translation>In %@ the sound is silent where it lay in the lost part.</translation>
    </message>
    <message>
        <source>%@ ervan bevat alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opname was dat niet zo, of ze had geen geluid.</source>
        <translation>%@ of them holds pictures only. Sound is kept when the recording's own picture list survived, or when the file itself says where the sound lies, as an MXF file does; for this recording that was not the case, or it had no sound.</translation>
    </message>
    <message>
        <source>%@ ervan bevatten alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opnamen was dat niet zo, of ze hadden geen geluid.</source>
        <translation>%@ of them hold pictures only. Sound is kept when the recording's own picture list survived, or when the file itself says where the sound lies, as an MXF file does; for these recordings that was not the case, or they had no sound.</translation>
    </message>
    <message>
        <source>%@ opname is niet herbouwd: wat nodig is om de beelden te lezen, staat er niet meer in. Een camera bewaart dat in de lijst met beelden van de opname, of in het eerste beeld. Exporteer de opname samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw.</source>
        <translation>%@ recording was not rebuilt: what is needed to read its pictures is no longer in it. A camera keeps that in the recording's picture list, or in the first picture. Export the recording together with a whole recording from the same camera with the same settings, or choose a folder with such a recording through ‘Choose a whole recording from the same camera…’ in the menu beside the disk, and export again.</translation>
    </message>
    <message>
        <source>%@ opnamen zijn niet herbouwd: wat nodig is om hun beelden te lezen, staat er niet meer in. Een camera bewaart dat in de lijst met beelden van de opname, of in het eerste beeld. Exporteer ze samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw.</source>
        <translation>%@ recordings were not rebuilt: what is needed to read their pictures is no longer in them. A camera keeps that in the recording's picture list, or in the first picture. Export them together with a whole recording from the same camera with the same settings, or choose a folder with such a recording through ‘Choose a whole recording from the same camera…’ in the menu beside the disk, and export again.</translation>
    </message>
    <message>
        <source>%@ beschadigde RED-opname is herbouwd en naast de kopie bewaard als "(rebuilt).R3D": %@ beeld precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet.</source>
        <translation>%@ damaged RED recording was rebuilt and saved beside the copy as "(rebuilt).R3D": %@ frame kept exactly as recorded, in a file closed the way the camera closes it.</translation>
    </message>
    <message>
        <source>%@ beschadigde RED-opname is herbouwd en naast de kopie bewaard als "(rebuilt).R3D": %@ beelden precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet.</source>
        <translation>%@ damaged RED recording was rebuilt and saved beside the copy as "(rebuilt).R3D": %@ frames kept exactly as recorded, in a file closed the way the camera closes it.</translation>
    </message>
    <message>
        <source>%@ beschadigde RED-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).R3D": %@ beeld precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet.</source>
        <translation>%@ damaged RED recordings were rebuilt and saved beside their copies as "(rebuilt).R3D": %@ frame kept exactly as recorded, in a file closed the way the camera closes it.</translation>
    </message>
    <message>
        <source>%@ beschadigde RED-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).R3D": %@ beelden precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet.</source>
        <translation>%@ damaged RED recordings were rebuilt and saved beside their copies as "(rebuilt).R3D": %@ frames kept exactly as recorded, in files closed the way the camera closes them.</translation>
    </message>
    <message>
        <source>%@ beeld kon niet worden bewaard (beschadigd of ontbrekend) en is weggelaten: de opname is daar zoveel korter.</source>
        <translation>%@ frame could not be kept (damaged or missing) and was left out: the recording is that much shorter there.</translation>
    </message>
    <message>
        <source>%@ beelden konden niet worden bewaard (beschadigd of ontbrekend) en zijn weggelaten: de opname is daar zoveel korter.</source>
        <translation>%@ frames could not be kept (damaged or missing) and were left out: the recording is that much shorter there.</translation>
    </message>
    <message>
        <source>Open een herbouwd bestand los in je montagesoftware.</source>
        <translation>Open a rebuilt file on its own in your editing software.</translation>
    </message>
    <message>
        <source>%@ beschadigde Canon RAW-opname is herbouwd en naast de kopie bewaard als "(rebuilt).CRM": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ damaged Canon RAW recording was rebuilt and saved beside the copy as "(rebuilt).CRM": %@ frame kept exactly as recorded, with its sound, timecode and camera data, and a picture list that says what the file holds.</translation>
    </message>
    <message>
        <source>%@ beschadigde Canon RAW-opname is herbouwd en naast de kopie bewaard als "(rebuilt).CRM": %@ beelden precies zoals opgenomen bewaard, met hun geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ damaged Canon RAW recording was rebuilt and saved beside the copy as "(rebuilt).CRM": %@ frames kept exactly as recorded, with their sound, timecode and camera data, and a picture list that says what the file holds.</translation>
    </message>
    <message>
        <source>%@ beschadigde Canon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).CRM": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ damaged Canon RAW recordings were rebuilt and saved beside their copies as "(rebuilt).CRM": %@ frame kept exactly as recorded, with its sound, timecode and camera data, and a picture list that says what the file holds.</translation>
    </message>
    <message>
        <source>%@ beschadigde Canon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).CRM": %@ beelden precies zoals opgenomen bewaard, met hun geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ damaged Canon RAW recordings were rebuilt and saved beside their copies as "(rebuilt).CRM": %@ frames kept exactly as recorded, with their sound, timecode and camera data, and a picture list that says what the file holds.</translation>
    </message>
    <message>
        <source>%@ beeld kon niet worden bewaard: een beeld naast beelden die wel bewaard konden worden, wordt getoond als het beeld ervoor, en een deel van de opname dat helemaal weg is, is weggelaten.</source>
        <translation>%@ frame could not be kept: a frame next to frames that could be kept is shown as the frame before it, and a part of the recording that is gone entirely was left out.</translation>
    </message>
    <message>
        <source>%@ beelden konden niet worden bewaard: een beeld naast beelden die wel bewaard konden worden, wordt getoond als het beeld ervoor, en een deel van de opname dat helemaal weg is, is weggelaten.</source>
        <translation>%@ frames could not be kept: a frame next to frames that could be kept is shown as the frame before it, and a part of the recording that is gone entirely was left out.</translation>
    </message>
    <message>
        <source>%@ beschadigde Nikon RAW-opname is herbouwd en naast de kopie bewaard als "(rebuilt).NEV": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ damaged Nikon RAW recording was rebuilt and saved beside the copy as "(rebuilt).NEV": %@ frame kept exactly as recorded, with its sound, and a picture list that says what the file holds.</translation>
    </message>
    <message>
        <source>%@ beschadigde Nikon RAW-opname is herbouwd en naast de kopie bewaard als "(rebuilt).NEV": %@ beelden precies zoals opgenomen bewaard, met hun geluid, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ damaged Nikon RAW recording was rebuilt and saved beside the copy as "(rebuilt).NEV": %@ frames kept exactly as recorded, with their sound, and a picture list that says what the file holds.</translation>
    </message>
    <message>
        <source>%@ beschadigde Nikon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).NEV": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ damaged Nikon RAW recordings were rebuilt and saved beside their copies as "(rebuilt).NEV": %@ frame kept exactly as recorded, with its sound, and a picture list that says what the file holds.</translation>
    </message>
    <message>
        <source>%@ beschadigde Nikon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).NEV": %@ beelden precies zoals opgenomen bewaard, met hun geluid, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ damaged Nikon RAW recordings were rebuilt and saved beside their copies as "(rebuilt).NEV": %@ frames kept exactly as recorded, with their sound, and a picture list that says what the file holds.</translation>
    </message>
    <message>
        <source>%@ beeld kon niet worden bewaard: waar het geluid ernaast nog over is, wordt het getoond als het beeld ernaast, en waar ook het geluid weg is, is het weggelaten.</source>
        <translation>%@ frame could not be kept: where the sound beside it remains, it is shown as the frame next to it, and where the sound is gone too, it was left out.</translation>
    </message>
    <message>
        <source>%@ beelden konden niet worden bewaard: waar het geluid ernaast nog over is, wordt het getoond als het beeld ernaast, en waar ook het geluid weg is, is het weggelaten.</source>
        <translation>%@ frames could not be kept: where the sound beside them remains, they are shown as the frame next to them, and where the sound is gone too, they were left out.</translation>
    </message>
    <message>
        <source>%@ RAW-opname is niet herbouwd: het eerste deel, dat zegt hoe de camera was ingesteld, is weg. Exporteer de opname samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw.</source>
        <translation>%@ RAW recording was not rebuilt: its first part, which says how the camera was set, is gone. Export the recording together with a whole recording from the same camera with the same settings, or choose a folder with such a recording through ‘Choose a whole recording from the same camera…’ in the menu beside the disk, and export again.</translation>
    </message>
    <message>
        <source>%@ RAW-opnamen zijn niet herbouwd: hun eerste deel, dat zegt hoe de camera was ingesteld, is weg. Exporteer ze samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw.</source>
        <translation>%@ RAW recordings were not rebuilt: their first part, which says how the camera was set, is gone. Export them together with a whole recording from the same camera with the same settings, or choose a folder with such a recording through ‘Choose a whole recording from the same camera…’ in the menu beside the disk, and export again.</translation>
    </message>
    <message>
        <source>%@ RAW-opname bevat een soort gegevens die Reelkeep nog niet opnieuw kan schrijven (zoals geluid dat in de camera is opgenomen, in de nieuwere indeling van RED) en is niet herbouwd. De kopie is exact.</source>
        <translation>%@ RAW recording holds a kind of data that Reelkeep cannot write again yet (such as sound recorded in the camera, in RED's newer format) and was not rebuilt. The copy is exact.</translation>
    </message>
    <message>
        <source>%@ RAW-opnamen bevatten een soort gegevens die Reelkeep nog niet opnieuw kan schrijven (zoals geluid dat in de camera is opgenomen, in de nieuwere indeling van RED) en zijn niet herbouwd. De kopieën zijn exact.</source>
        <translation>%@ RAW recordings hold a kind of data that Reelkeep cannot write again yet (such as sound recorded in the camera, in RED's newer format) and were not rebuilt. The copies are exact.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname is op deze computer afgespeeld van het eerste tot het laatste beeld: elk beeld is te zien.</source>
        <translation>%@ rebuilt recording was played on this computer from the first to the last picture: every picture can be seen.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen zijn op deze computer afgespeeld van het eerste tot het laatste beeld: elk beeld is te zien.</source>
        <translation>%@ rebuilt recordings were played on this computer from the first to the last picture: every picture can be seen.</translation>
    </message>
    <message>
        <source>%@ herbouwde camera-RAW-opname is niet ter controle afgespeeld: Reelkeep kan geen opnamen van RED, Canon RAW of Nikon RAW afspelen. Open het herbouwde bestand in de software van de cameramaker of in DaVinci Resolve om te zien dat het afspeelt.</source>
        <translation>%@ rebuilt camera RAW recording was not played as a check: Reelkeep cannot play RED, Canon RAW or Nikon RAW recordings. Open the rebuilt file in the camera maker's software or in DaVinci Resolve to see that it plays.</translation>
    </message>
    <message>
        <source>%@ herbouwde camera-RAW-opnamen zijn niet ter controle afgespeeld: Reelkeep kan geen opnamen van RED, Canon RAW of Nikon RAW afspelen. Open elk herbouwd bestand in de software van de cameramaker of in DaVinci Resolve om te zien dat het afspeelt.</source>
        <translation>%@ rebuilt camera RAW recordings were not played as a check: Reelkeep cannot play RED, Canon RAW or Nikon RAW recordings. Open each rebuilt file in the camera maker's software or in DaVinci Resolve to see that it plays.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname kon op deze computer niet worden gecontroleerd: de speler van het systeem speelde de opname niet tot het eind af, en niets hier laat zien of dat aan deze computer ligt, die niet elke soort opname afspeelt, of aan het bestand. Bekijk de opname in je montagesoftware.</source>
        <translation>%@ rebuilt recording could not be checked on this computer: the system’s player did not play the recording to the end, and nothing here shows whether that is down to this computer, which does not play every kind of recording, or to the file. Look at the recording in your editing software.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen konden op deze computer niet worden gecontroleerd: de speler van het systeem speelde ze niet tot het eind af, en niets hier laat zien of dat aan deze computer ligt, die niet elke soort opname afspeelt, of aan de bestanden. Bekijk ze in je montagesoftware.</source>
        <translation>%@ rebuilt recordings could not be checked on this computer: the system’s player did not play them to the end, and nothing here shows whether that is down to this computer, which does not play every kind of recording, or to the files. Look at them in your editing software.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname speelt op deze computer niet tot het eind: %@. Wat ervoor komt, speelt wel. De exacte kopie staat ernaast.</source>
        <translation>%@ rebuilt recording does not play to the end on this computer: %@. What comes before plays. The exact copy is beside it.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen spelen op deze computer niet tot het eind: %@. Wat ervoor komt, speelt wel. Van elke opname staat de exacte kopie ernaast.</source>
        <translation>%@ rebuilt recordings do not play to the end on this computer: %@. What comes before plays. The exact copy of each recording is beside it.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen spelen op deze computer niet tot het eind: %@; en nog %@ andere. Wat ervoor komt, speelt wel. Van elke opname staat de exacte kopie ernaast.</source>
        <translation>%@ rebuilt recordings do not play to the end on this computer: %@; and %@ others. What comes before plays. The exact copy of each recording is beside it.</translation>
    </message>
    <message>
        <source>%@ opname stond bij het exporteren als herbouwd in de lijst, maar bij het lezen van de kopie is geen heel beeld gevonden, dus is er niets uit herbouwd. De kopie is exact.</source>
        <translation>%@ recording was listed as rebuilt when the export began, but no whole picture was found when the copy was read, so nothing was rebuilt from it. The copy is exact.</translation>
    </message>
    <message>
        <source>%@ opnamen stonden bij het exporteren als herbouwd in de lijst, maar bij het lezen van de kopieën is geen heel beeld gevonden, dus is er niets uit herbouwd. De kopieën zijn exact.</source>
        <translation>%@ recordings were listed as rebuilt when the export began, but no whole picture was found when the copies were read, so nothing was rebuilt from them. The copies are exact.</translation>
    </message>
    <message>
        <source>%@: de kopie is gemaakt, maar het herbouwen is mislukt: %@</source>
        <translation>%@: the copy was made, but rebuilding it failed: %@</translation>
    </message>
    <message>
        <source>%@ stopt na ongeveer %@ van de %@ beelden</source>
        <translation>%@ stops after about %@ of the %@ pictures</translation>
    </message>
</context>
<context>
    <name>app::OriginalFileExport::ExportError</name>
    <message>
        <source>Het exporteren is gestopt.</source>
        <translation>The export was stopped.</translation>
    </message>
</context>
<context>
    <name>app::SimplePreviewStatus</name>
    <message>
        <source>In wachtrij</source>
        <translation>Queued</translation>
    </message>
    <message>
        <source>Catalogus voorbereiden</source>
        <translation>Preparing catalog</translation>
    </message>
    <message>
        <source>Schijf controleren</source>
        <translation>Checking disk</translation>
    </message>
    <message>
        <source>Voorbeeldframes lezen</source>
        <translation>Reading preview frames</translation>
    </message>
    <message>
        <source>Decoderen</source>
        <translation>Decoding</translation>
    </message>
    <message>
        <source>Voorbeeld beschikbaar</source>
        <translation>Preview available</translation>
    </message>
    <message>
        <source>Gedeeltelijk beschikbaar</source>
        <translation>Partly available</translation>
    </message>
    <message>
        <source>Voorbeeld mislukt</source>
        <translation>Preview failed</translation>
    </message>
    <message>
        <source>Voorbeeld geannuleerd</source>
        <translation>Preview cancelled</translation>
    </message>
    <message>
        <source>Voorbeeld stoppen…</source>
        <translation>Stopping preview…</translation>
    </message>
    <message>
        <source>Schijfcontrole mislukt</source>
        <translation>Disk check failed</translation>
    </message>
</context>
<context>
    <name>app::SoftwareUpdate</name>
    <message>
        <source>Reelkeep is bezig. Updates wachten tot de scan, voorbereiding of export klaar is.</source>
        <translation>Reelkeep is busy. Updates wait until the scan, preparation or export has finished.</translation>
    </message>
</context>
<context>
    <name>app::NetworkUpdaterController</name>
    <message>
        <source>Zoeken naar updates mislukte: de handtekening van het updatebericht klopt niet.</source>
        <translation>Checking for updates failed: the update notice's signature is not valid.</translation>
    </message>
    <message>
        <source>Zoeken naar updates mislukte: het updatebericht is onleesbaar.</source>
        <translation>Checking for updates failed: the update notice cannot be read.</translation>
    </message>
</context>
<context>
    <name>app::UpdateDialogs</name>
    <message>
        <source>Software-update</source>
        <translation>Software Update</translation>
    </message>
    <message>
        <source>Reelkeep %@ is beschikbaar. Wil je het installatiebestand downloaden?</source>
        <translation>Reelkeep %@ is available. Do you want to download the installation file?</translation>
    </message>
    <message>
        <source>Downloaden</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>Niet nu</source>
        <translation>Not Now</translation>
    </message>
    <message>
        <source>Je gebruikt de nieuwste versie van Reelkeep (%@).</source>
        <translation>You are using the newest version of Reelkeep (%@).</translation>
    </message>
    <message>
        <source>De download begint zodra de scan, voorbereiding of export klaar is.</source>
        <translation>The download starts as soon as the scan, preparation or export has finished.</translation>
    </message>
    <message>
        <source>%@ staat in %@. Installeer het met het pakketinstallatieprogramma van je systeem.</source>
        <translation>%@ is in %@. Install it with your system's package installer.</translation>
    </message>
    <message>
        <source>Toon in map</source>
        <translation>Show in Folder</translation>
    </message>
</context>
<context>
    <name>app::DiskControl</name>
    <message>
        <source>Het systeem heeft uitwerpen niet bevestigd. Laat de schijf aangesloten en probeer opnieuw.</source>
        <translation>The system did not confirm the eject. Leave the disk connected and try again.</translation>
    </message>
</context>
<context>
    <name>app::Following</name>
    <message>
        <source>Opname %@: %@</source>
        <translation>Recording %@: %@</translation>
    </message>
</context>
<context>
    <name>app::GroupExtractionFailure</name>
    <message>
        <source>Geannuleerd</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>Stoppen is niet bevestigd. De achtergrondopdracht kan nog actief zijn.</source>
        <translation>Stopping was not confirmed. The background task may still be running.</translation>
    </message>
</context>
<context>
    <name>app::SourceBlocksChanged</name>
    <message>
        <source>Een benodigd blok voor deze video is veranderd sinds de scan. Deze video is niet uitgelezen. Je kunt andere video's proberen; de scan blijft bewaard.</source>
        <translation>A block this video needs has changed since the scan. This video was not read. You can try other videos; the scan is kept.</translation>
    </message>
</context>
<context>
    <name>app::PreviewVideoPlayer</name>
    <message>
        <source>Afspelen</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>Pauzeren</source>
        <translation>Pause</translation>
    </message>
</context>
<context>
    <name>app::FragmentMovieSheet</name>
    <message>
        <source>Sluiten</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Preview met watermerk · %@ · de preview speelt zonder geluid</source>
        <translation>Watermarked preview · %@ · the preview plays without sound</translation>
    </message>
    <message>
        <source>Deze preview kan hier niet worden afgespeeld.</source>
        <translation>This preview cannot be played here.</translation>
    </message>
    <message>
        <source>De timing van de preview bevestigt de oorspronkelijke opnamesnelheid en volgorde niet.</source>
        <translation>The preview's timing does not confirm the original recording speed and order.</translation>
    </message>
    <message>
        <source>%@. Een ProRes-export past dezelfde reparatie toe; BRAW bewaart de teruggehaalde RAW-beeldgegevens.</source>
        <translation>%@. A ProRes export applies the same repair; BRAW keeps the recovered RAW image data.</translation>
    </message>
</context>
<context>
    <name>app::SceneAnalysisIO</name>
    <message>
        <source>Mogelijk deel · speelt af op 50 fps · geen geluid</source>
        <translation>Possible part · plays at 50 fps · no sound</translation>
    </message>
</context>
<context>
    <name>app::preparation_rules</name>
    <message>
        <source>Opname %@: %@ beelden konden niet worden gelezen.</source>
        <translation>Recording %@: %@ frames could not be read.</translation>
    </message>
    <message>
        <source>Opname %@: %@ beeld kon niet worden gelezen.</source>
        <translation>Recording %@: %@ frame could not be read.</translation>
    </message>
</context>
<context>
    <name>app::preparation_texts</name>
    <message>
        <source>Een overzicht van je beelden maken: opname %@, %@ van %@…</source>
        <translation>Making an overview of your footage: recording %@, %@ of %@…</translation>
    </message>
    <message>
        <source>Beelden %@–%@ van %@ uit opname %@ lezen…</source>
        <translation>Reading frames %@–%@ of %@ from recording %@…</translation>
    </message>
    <message>
        <source>Opname %@ wordt voorbereid: beeld %@ van %@…</source>
        <translation>Preparing recording %@: frame %@ of %@…</translation>
    </message>
    <message>
        <source>Opname %@ wordt voorbereid…</source>
        <translation>Preparing recording %@…</translation>
    </message>
    <message>
        <source>De beelden van opname %@ worden gecontroleerd op schade en scènewissels…</source>
        <translation>Checking the frames of recording %@ for damage and scene changes…</translation>
    </message>
    <message>
        <source>Preview %@ van %@ voor opname %@ maken…</source>
        <translation>Making preview %@ of %@ for recording %@…</translation>
    </message>
    <message>
        <source>Deze opname heeft ongeveer %@ GB vrije ruimte nodig om voor te bereiden. Maak ruimte vrij op de werkschijven en ga verder; je scan en bewaarde beelden blijven bewaard.</source>
        <translation>This recording needs about %@ GB of free space to prepare. Free up space on the working disks and continue; your scan and saved footage are kept.</translation>
    </message>
</context>
<context>
    <name>app::FrameSampleStrip</name>
    <message>
        <source>%@ beelden uit deze opname, verspreid over haar lengte. Het exporteren bouwt de hele opname op.</source>
        <translation>%@ pictures from this recording, spread over its length. Exporting rebuilds the whole recording.</translation>
    </message>
    <message>
        <source>%@ beelden uit dit bestand, verspreid over zijn lengte. Terugbrengen kopieert het hele bestand.</source>
        <translation>%@ pictures from this file, spread over its length. Restoring copies the whole file.</translation>
    </message>
</context>
<context>
    <name>app::FrameSamples::LoadFailure</name>
    <message>
        <source>Geannuleerd</source>
        <translation>Cancelled</translation>
    </message>
</context>
<context>
    <name>app::FrameSamples::NothingToShow</name>
    <message>
        <source>Van deze opname kan Reelkeep vooraf geen beelden tonen.</source>
        <translation>Reelkeep cannot show pictures of this recording beforehand.</translation>
    </message>
</context>
<context>
    <name>app::reference_guidance</name>
    <message>
        <source>Op je schijf zoeken naar hele clips in de ontbrekende formaten…</source>
        <translation>Searching your disk for whole clips in the missing formats…</translation>
    </message>
    <message>
        <source>Op je schijf zoeken naar hele clips om het geluid van deze opnamen van te leren…</source>
        <translation>Searching your disk for whole clips to learn the sound of these recordings from…</translation>
    </message>
    <message>
        <source>Een lange clip (%@) van je schijf kopiëren om er het formaat van te leren. Dit kan een paar minuten duren…</source>
        <translation>Copying a long clip (%@) from your disk to learn its format. This can take a few minutes…</translation>
    </message>
    <message>
        <source>Voor %@ × %@ is een passend referentieprofiel nodig. Kies een referentiemap om verder te gaan.</source>
        <translation>%@ × %@ needs a matching reference profile. Choose a reference folder to continue.</translation>
    </message>
    <message>
        <source>Je schijf heeft geen hele clip die is opgenomen in %@ × %@, en die heeft deze opname nodig om te worden gelezen. Heb je een clip van dezelfde camera in dat formaat, kies dan de map ervan om verder te gaan.</source>
        <translation>Your disk has no whole clip recorded in %@ × %@, and this recording needs one to be read. If you have a clip from the same camera in that format, choose its folder to continue.</translation>
    </message>
    <message>
        <source>Je schijf heeft hele clips, maar alleen lange, en deze computer heeft te weinig vrije ruimte om er een te kopiëren en er het formaat van te leren: op de systeemschijf is even %@ nodig en er is %@ vrij. Maak daar ruimte vrij en ga verder. Of kies, als je een korte clip van dezelfde camera in %@ × %@ hebt, de map ervan om verder te gaan.</source>
        <translation>Your disk has whole clips, but only long ones, and this computer has too little free space to copy one and learn its format: the system disk briefly needs %@ and %@ is free. Free up space there and continue. Or, if you have a short clip from the same camera in %@ × %@, choose its folder to continue.</translation>
    </message>
    <message>
        <source>Een paar seconden die je nu met dezelfde camera opneemt, in de resolutie van de verloren opname, zijn genoeg.</source>
        <translation>A few seconds that you record now with the same camera, at the resolution of the lost recording, are enough.</translation>
    </message>
</context>
<context>
    <name>app::RecordingOverview</name>
    <message>
        <source>De voorbeeldbeelden van deze opname konden niet worden geopend.</source>
        <translation>The sample pictures of this recording could not be opened.</translation>
    </message>
    <message>
        <source>Elk voorbeeldbeeld van deze opname ligt in een deel van de schijf dat na het zoeken is veranderd.</source>
        <translation>Every sample picture of this recording lies in a part of the disk that changed after the search.</translation>
    </message>
</context>
<context>
    <name>app::SampleStrip</name>
    <message>
        <source>Nog geen voorbeeldbeelden</source>
        <translation>No sample pictures yet</translation>
    </message>
    <message>
        <source>%@ voorbeeldbeeld van opname %@</source>
        <translation>%@ sample picture of recording %@</translation>
    </message>
    <message>
        <source>%@ voorbeeldbeelden van opname %@</source>
        <translation>%@ sample pictures of recording %@</translation>
    </message>
</context>
<context>
    <name>app::AboutView</name>
    <message>
        <source>Camerabeelden terugvinden, bekijken en veilig herstellen. De bron blijft alleen-lezen; uitvoer wordt als nieuw bestand op een andere schijf opgeslagen.</source>
        <translation>Find, view and safely recover camera footage. The source stays read-only; output is saved as a new file on another disk.</translation>
    </message>
    <message>
        <source>Versie %@ · build %@</source>
        <translation>Version %@ · build %@</translation>
    </message>
    <message>
        <source>Technische versiegegevens</source>
        <translation>Technical version details</translation>
    </message>
    <message>
        <source>Niet geladen</source>
        <translation>Not loaded</translation>
    </message>
    <message>
        <source>Versie</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Build</source>
        <translation>Build number</translation>
    </message>
    <message>
        <source>Engine SHA-256</source>
        <translation>Engine’s SHA-256</translation>
    </message>
    <message>
        <source>SDK-helper SHA-256</source>
        <translation>SDK helper SHA-256</translation>
    </message>
    <message>
        <source>Engine-herkomst</source>
        <translation>Engine origin</translation>
    </message>
    <message>
        <source>Open-sourcelicenties</source>
        <translation>Open-source licences</translation>
    </message>
</context>
<context>
    <name>app::HelpView</name>
    <message>
        <source>Reelkeep Help</source>
        <translation>Help for Reelkeep</translation>
    </message>
    <message>
        <source>Je schijf blijft zoals hij is</source>
        <translation>Your disk stays as it is</translation>
    </message>
    <message>
        <source>Wat je herstelt wordt als nieuw bestand naar een andere schijf geschreven. Bestaande bestanden worden nooit overschreven.</source>
        <translation>What you recover is written as a new file to another disk. Existing files are never overwritten.</translation>
    </message>
    <message>
        <source>Gebruik de schijf niet meer tot je klaar bent: alles wat erop wordt geschreven kan beeld overschrijven dat er nu nog staat.</source>
        <translation>Stop using the disk until you are done: anything written to it can overwrite footage that is still there now.</translation>
    </message>
    <message>
        <source>De eerste keer</source>
        <translation>The first time</translation>
    </message>
    <message>
        <source>Zo werkt het</source>
        <translation>How it works</translation>
    </message>
    <message>
        <source>Kies de schijf waarop je beelden stonden en laat Reelkeep zoeken. Het leest de hele schijf één keer; bij een grote schijf duurt dat uren. Je kunt stoppen en later verdergaan.</source>
        <translation>Choose the disk your footage was on and let Reelkeep search. It reads the whole disk once; on a large disk that takes hours. You can stop and continue later.</translation>
    </message>
    <message>
        <source>Je ziet één lijst met wat terug kan: bestanden die nog heel zijn, en opnamen die beeld voor beeld worden herbouwd. Waar dat kan, bekijk je ze eerst.</source>
        <translation>You see one list of what can come back: files that are still whole, and recordings that are rebuilt frame by frame. Where possible, you view them first.</translation>
    </message>
    <message>
        <source>Kies wat je wilt en haal het terug, naar een andere schijf met genoeg vrije ruimte. Nooit naar de schijf waarvan je herstelt.</source>
        <translation>Choose what you want and bring it back, to another disk with enough free space. Never to the disk you recover from.</translation>
    </message>
    <message>
        <source>Speel daarna af wat belangrijk is, van begin tot eind.</source>
        <translation>Then play what matters, from start to end.</translation>
    </message>
    <message>
        <source>Wat een resultaat betekent</source>
        <translation>What a result means</translation>
    </message>
    <message>
        <source>Gevonden: de scan herkent beeld op de schijf. Het is daarmee nog niet hersteld.</source>
        <translation>Found: the scan recognises footage on the disk. That does not mean it is recovered yet.</translation>
    </message>
    <message>
        <source>Preview: beelden ervan zijn gedecodeerd en je kunt ze bekijken. Andere beelden kunnen nog ontbreken of beschadigd zijn.</source>
        <translation>Preview: frames of it have been decoded and you can view them. Other frames may still be missing or damaged.</translation>
    </message>
    <message>
        <source>Teruggehaald: er is een nieuw bestand geschreven en gecontroleerd. Dat bewijst niet dat elk beeld afspeelt; speel belangrijke opnamen daarom helemaal af.</source>
        <translation>Recovered: a new file has been written and checked. That does not prove that every frame plays; so play important recordings all the way through.</translation>
    </message>
    <message>
        <source>Formaten en grenzen</source>
        <translation>Formats and limits</translation>
    </message>
    <message>
        <source>Bestanden die nog heel zijn, komen terug zoals ze waren: in hun eigen formaat, met geluid en mappen, zonder omzetten.</source>
        <translation>Files that are still whole come back as they were: in their own format, with sound and folders, without conversion.</translation>
    </message>
    <message>
        <source>Beschadigde opnamen worden beeld voor beeld herbouwd: Blackmagic RAW, ProRes, H.264, H.265, MPEG-2, RED, Canon RAW en Nikon RAW. Een herbouwde opname komt naast een exacte kopie van wat er op de schijf stond. Blackmagic RAW komt terug in stukken, zonder de stukken die te zwaar beschadigd zijn.</source>
        <translation>Damaged recordings are rebuilt frame by frame: Blackmagic RAW, ProRes, H.264, H.265, MPEG-2, RED, Canon RAW and Nikon RAW. A rebuilt recording comes with an exact copy of what was on the disk. Blackmagic RAW comes back in pieces, without the pieces that are too badly damaged.</translation>
    </message>
    <message>
        <source>Geluid komt mee waar het nog op de schijf staat. Beeld dat ontbreekt, wordt opgevuld met het beeld ervoor of weggelaten; het resultaat zegt wat er is gebeurd.</source>
        <translation>Sound comes along where it is still on the disk. Missing frames are filled with the frame before them or left out; the result says what happened.</translation>
    </message>
    <message>
        <source>Mist een opname het deel dat zegt hoe de camera was ingesteld, dan is een hele opname van dezelfde camera met dezelfde instellingen nodig. Staat die niet op de schijf, kies dan een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf.</source>
        <translation>If a recording lacks the part that says how the camera was set up, a whole recording from the same camera with the same settings is needed. If there is none on the disk, choose a folder with such a recording through ‘Choose a whole recording from the same camera…’ in the menu next to the disk.</translation>
    </message>
    <message>
        <source>Alleen voor Blackmagic RAW is de gratis software Blackmagic RAW van Blackmagic Design nodig, versie %@. Reelkeep zegt het als een schijf zulke opnamen heeft en de software ontbreekt.</source>
        <translation>Only Blackmagic RAW needs Blackmagic Design’s free Blackmagic RAW software, version %@. Reelkeep tells you when a disk has such recordings and the software is missing.</translation>
    </message>
    <message>
        <source>Beeld dat is overschreven is weg. Geen enkel programma haalt dat terug. Daarom zie je eerst wat er is gevonden.</source>
        <translation>Footage that has been overwritten is gone. No program can bring it back. That is why you first see what was found.</translation>
    </message>
    <message>
        <source>Nieuwe versies installeer je vanuit het programma. Tijdens een scan, voorbereiding of export wordt niets gezocht of geïnstalleerd.</source>
        <translation>You install new versions from within the program. Nothing is searched for or installed during a scan, preparation or export.</translation>
    </message>
    <message>
        <source>Verwijderen en bijwerken</source>
        <translation>Removing and updating</translation>
    </message>
    <message>
        <source>Installeer Reelkeep als beheerder in %@ en open het daar. Staat het ergens anders, dan biedt het aan zichzelf daarheen te kopiëren.</source>
        <translation>Install Reelkeep as an administrator in %@ and open it there. If it is somewhere else, it offers to copy itself there.</translation>
    </message>
    <message>
        <source>Linux kent geen toestemming per programma om schijven te lezen: de systeemhelper leest ze als root. Heeft een beheerder zijn dienst in systemd van schijven afgeschermd, dan wijst Reelkeep je de weg.</source>
        <translation>Linux has no per-program permission to read disks: the system helper reads them as root. If an administrator has shielded its service from disks in systemd, Reelkeep shows you the way.</translation>
    </message>
    <message>
        <source>Onder Instellingen verwijder je Reelkeep van deze computer, met de systeemhelper en de opgeslagen scans. Je geëxporteerde bestanden en je werkmap blijven staan.</source>
        <translation>Under Settings you remove Reelkeep from this computer, with the system helper and the saved scans. Your exported files and your workspace stay.</translation>
    </message>
    <message>
        <source>Reelkeep leest de schijf waarvan je herstelt en verandert er niets aan. Een schijf die het beschermt wordt alleen-lezen geopend, zodat ook Linux er niets op schrijft.</source>
        <translation>Reelkeep reads the disk you recover from and changes nothing on it. A disk it protects is opened read-only, so Linux writes nothing to it either.</translation>
    </message>
    <message>
        <source>Reelkeep registreert een systeemhelper bij systemd, die je schijf alleen-lezen opent. pkexec vraagt daarvoor om het wachtwoord van een beheerder. Ontbreekt pkexec, dan toont Reelkeep het commando dat een beheerder als root in een terminal uitvoert.</source>
        <translation>Reelkeep registers a system helper with systemd that opens your disk read-only. pkexec asks for an administrator’s password to do so. If pkexec is missing, Reelkeep shows the command an administrator runs as root in a terminal.</translation>
    </message>
    <message>
        <source>Sluit je schijf pas aan als Reelkeep zegt dat het kan. Dan opent het hem alleen-lezen, zodat Linux er niets op schrijft.</source>
        <translation>Connect your disk only when Reelkeep says you can. Then it opens it read-only, so Linux writes nothing to it.</translation>
    </message>
    <message>
        <source>Ben je klaar, kies dan ‘Schijf veilig uitwerpen’. Reelkeep werpt de schijf uit met udisks2 (udisksctl, uit het pakket udisks2), namens jou en zonder wachtwoord; daarna kun je hem loskoppelen.</source>
        <translation>When you are done, choose ‘Eject disk safely’. Reelkeep ejects the disk with udisks2 (udisksctl, from the udisks2 package), as you and without a password; then you can unplug it.</translation>
    </message>
</context>
<context>
    <name>app::SettingsView</name>
    <message>
        <source>Werkmap</source>
        <translation>Workspace</translation>
    </message>
    <message>
        <source>Kies werkmap…</source>
        <translation>Choose workspace…</translation>
    </message>
    <message>
        <source>Reelkeep bewaart zijn werkbestanden en herstelresultaten onder deze map. Aan de schijf waarvan je herstelt verandert niets.</source>
        <translation>Reelkeep keeps its working files and recovery results under this folder. Nothing changes on the disk you recover from.</translation>
    </message>
    <message>
        <source>Systeemhelper</source>
        <translation>System helper</translation>
    </message>
    <message>
        <source>Registreer systeemhelper</source>
        <translation>Register system helper</translation>
    </message>
    <message>
        <source>Deze build staat geen helperregistratie toe.</source>
        <translation>This build does not allow registering the helper.</translation>
    </message>
    <message>
        <source>Toon in bestandsbeheer</source>
        <translation>Show in File Manager</translation>
    </message>
    <message>
        <source>Zet systeemhelper aan</source>
        <translation>Turn on system helper</translation>
    </message>
    <message>
        <source>Open werkmap</source>
        <translation>Open workspace</translation>
    </message>
</context>
<context>
    <name>app::braw_export_texts</name>
    <message>
        <source>Bereid deze beelden opnieuw voor voordat je BRAW exporteert. De bewaarde keuze moet exact tegen de bronbeelden worden gecontroleerd.</source>
        <translation>Prepare this footage again before you export BRAW. The saved choice must be checked exactly against the source frames.</translation>
    </message>
    <message>
        <source>Er is niet genoeg vrije ruimte voor de BRAW-export. Maak ruimte vrij of kies een andere bestemming en probeer het opnieuw.</source>
        <translation>There is not enough free space for the BRAW export. Free up space or choose another destination and try again.</translation>
    </message>
    <message>
        <source>Sommige teruggehaalde RAW-beelden kunnen niet worden gelezen. Deze BRAW-export is niet opgeslagen. Probeer de gerepareerde ProRes-export.</source>
        <translation>Some recovered RAW frames cannot be read. This BRAW export was not saved. Try the repaired ProRes export.</translation>
    </message>
    <message>
        <source>BRAW-deel %@ van %@ lezen: beeld %@ van %@…</source>
        <translation>Reading BRAW part %@ of %@: frame %@ of %@…</translation>
    </message>
    <message>
        <source>BRAW-deel %@ van %@ controleren: beeld %@ van %@…</source>
        <translation>Checking BRAW part %@ of %@: frame %@ of %@…</translation>
    </message>
</context>
<context>
    <name>app::SimplePreviewGallery</name>
    <message>
        <source>Beeld %@</source>
        <translation>Frame %@</translation>
    </message>
    <message>
        <source>Steekproef %@ van %@</source>
        <translation>Sample %@ of %@</translation>
    </message>
    <message>
        <source>Video %@</source>
        <translation>Video file %@</translation>
    </message>
    <message>
        <source>Sluiten</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Voorbeeld laden…</source>
        <translation>Loading preview…</translation>
    </message>
    <message>
        <source>Maak voorbeeld</source>
        <translation>Make preview</translation>
    </message>
    <message>
        <source>Klein voorbeeldfilmpje met watermerk</source>
        <translation>Small preview movie with watermark</translation>
    </message>
    <message>
        <source>Een reeks gevonden steekproeven; dit is geen doorlopend herstelde video.</source>
        <translation>A series of samples found; this is not a continuously recovered video.</translation>
    </message>
    <message>
        <source>Vorig beeld</source>
        <translation>Previous frame</translation>
    </message>
    <message>
        <source>Volgend beeld</source>
        <translation>Next frame</translation>
    </message>
    <message>
        <source>Deze beelden zijn steekproeven, geen volledige afspeelcontrole.</source>
        <translation>These frames are samples, not a full playback check.</translation>
    </message>
    <message>
        <source>Alleen beeld · geen audio</source>
        <translation>Picture only · no audio</translation>
    </message>
    <message>
        <source>Geen voorbeeld beschikbaar.</source>
        <translation>No preview available.</translation>
    </message>
    <message>
        <source>%@ van %@ steekproeven beschikbaar</source>
        <translation>%@ of %@ samples available</translation>
    </message>
</context>
<context>
    <name>app::CopiedCategory</name>
    <message>
        <source>Alles</source>
        <translation>All</translation>
    </message>
    <message>
        <source>Geen</source>
        <translation>None</translation>
    </message>
    <message>
        <source>%@ bestand</source>
        <translation>%@ file</translation>
    </message>
    <message>
        <source>%@ bestanden</source>
        <translation>%@ files</translation>
    </message>
    <message>
        <source>%@ gekozen</source>
        <translation>%@ chosen</translation>
    </message>
</context>
<context>
    <name>app::CopiedGroup</name>
    <message>
        <source>Teruggekopieerd zoals ze waren</source>
        <translation>Copied back as they were</translation>
    </message>
    <message>
        <source>Hele bestanden in hun eigen formaat, met hun geluid en mappen. Zonder limiet.</source>
        <translation>Whole files in their own format, with their sound and folders. Without limit.</translation>
    </message>
    <message>
        <source>%@ opname kon niet worden beoordeeld in de tijd die de lijst neemt. Ze wordt teruggekopieerd zoals ze is: of ze opent, is niet bekend, en als ze beschadigd is, wordt ze niet herbouwd.</source>
        <translation>%@ recording could not be judged in the time the list takes. It is copied back as it is: whether it opens is not known, and if it is damaged, it is not rebuilt.</translation>
    </message>
    <message>
        <source>%@ opnamen konden niet worden beoordeeld in de tijd die de lijst neemt. Ze worden teruggekopieerd zoals ze zijn: of ze openen, is niet bekend, en een beschadigde ertussen wordt niet herbouwd.</source>
        <translation>%@ recordings could not be judged in the time the list takes. They are copied back as they are: whether they open is not known, and a damaged one among them is not rebuilt.</translation>
    </message>
</context>
<context>
    <name>app::FindingsListModel</name>
    <message>
        <source>Toon meer</source>
        <translation>Show more</translation>
    </message>
    <message>
        <source>Selecteer bestand %@</source>
        <translation>Select file %@</translation>
    </message>
</context>
<context>
    <name>app::GroupHeader</name>
    <message>
        <source>Alles</source>
        <translation>All</translation>
    </message>
    <message>
        <source>Geen</source>
        <translation>None</translation>
    </message>
    <message>
        <source>%@ van %@ gekozen</source>
        <translation>%@ of %@ chosen</translation>
    </message>
</context>
<context>
    <name>app::RecoveryBar</name>
    <message>
        <source>Opslaan in</source>
        <translation>Save in</translation>
    </message>
    <message>
        <source>Kies…</source>
        <translation>Choose…</translation>
    </message>
    <message>
        <source>Nog niets om te kiezen. Wat de zoektocht vindt, kun je hier kiezen.</source>
        <translation>Nothing to choose yet. What the search finds, you can choose here.</translation>
    </message>
    <message>
        <source>Kies wat je wilt terughalen.</source>
        <translation>Choose what you want to get back.</translation>
    </message>
    <message>
        <source>%@ bestand om terug te kopiëren · %@</source>
        <translation>%@ file to copy back · %@</translation>
    </message>
    <message>
        <source>%@ bestanden om terug te kopiëren · %@</source>
        <translation>%@ files to copy back · %@</translation>
    </message>
    <message>
        <source>%@ opname om te herbouwen · %@ aan beeld</source>
        <translation>%@ recording to rebuild · %@ of picture</translation>
    </message>
    <message>
        <source>%@ opnamen om te herbouwen · %@ aan beeld</source>
        <translation>%@ recordings to rebuild · %@ of picture</translation>
    </message>
    <message>
        <source>Een map op een andere schijf</source>
        <translation>A folder on another disk</translation>
    </message>
    <message>
        <source>Terughalen…</source>
        <translation>Get back…</translation>
    </message>
    <message>
        <source>%@ onderdeel terughalen…</source>
        <translation>Get back %@ item…</translation>
    </message>
    <message>
        <source>%@ onderdelen terughalen…</source>
        <translation>Get back %@ items…</translation>
    </message>
</context>
<context>
    <name>app::fragment_export_texts</name>
    <message>
        <source>Kies een map op een andere schijf voor je delen</source>
        <translation>Choose a folder on another disk for your clips</translation>
    </message>
    <message>
        <source>Blackmagic RAW herbouwen: %@ van %@…</source>
        <translation>Rebuilding Blackmagic RAW: %@ of %@…</translation>
    </message>
    <message>
        <source>%@ Blackmagic RAW-opname is herbouwd en zonder watermerk bewaard.</source>
        <translation>%@ Blackmagic RAW recording was rebuilt and saved without a watermark.</translation>
    </message>
    <message>
        <source>%@ Blackmagic RAW-opnamen zijn herbouwd en zonder watermerk bewaard.</source>
        <translation>%@ Blackmagic RAW recordings were rebuilt and saved without a watermark.</translation>
    </message>
    <message>
        <source>Alleen beeld: een ProRes-kopie bevat geen geluid.</source>
        <translation>Picture only: a ProRes copy contains no sound.</translation>
    </message>
    <message>
        <source>Het herbouwen van Blackmagic RAW is gestopt. Wat klaar was, blijft bewaard.</source>
        <translation>Rebuilding Blackmagic RAW stopped. What was finished is kept.</translation>
    </message>
    <message>
        <source>Het herbouwen van Blackmagic RAW is mislukt: %@. Wat klaar was, blijft bewaard.</source>
        <translation>Rebuilding Blackmagic RAW failed: %@. What was finished is kept.</translation>
    </message>
    <message>
        <source>Het referentieprofiel van deze preview is niet beschikbaar. Kies dezelfde referentiemap en probeer het opnieuw.</source>
        <translation>The reference profile of this preview is not available. Choose the same reference folder and try again.</translation>
    </message>
</context>
<context>
    <name>app::movie_picture_texts</name>
    <message>
        <source>Blackmagic RAW herbouwen: %@ van %@, beeld %@ van %@…</source>
        <translation>Rebuilding Blackmagic RAW: %@ of %@, frame %@ of %@…</translation>
    </message>
</context>
<context>
    <name>app::PhysicalDeviceSelectionView</name>
    <message>
        <source>Gevonden schijf</source>
        <translation>Disk found</translation>
    </message>
    <message>
        <source>Geen externe schijf gevonden</source>
        <translation>No external disk found</translation>
    </message>
    <message>
        <source>Sluit de schijf aan en kies Vernieuw.</source>
        <translation>Connect the disk and choose Refresh.</translation>
    </message>
    <message>
        <source>Veilige systeemtoegang is klaar</source>
        <translation>Safe system access is ready</translation>
    </message>
    <message>
        <source>Geef toestemming</source>
        <translation>Give permission</translation>
    </message>
    <message>
        <source>Systeemtoegang wordt automatisch voorbereid</source>
        <translation>System access is being prepared automatically</translation>
    </message>
    <message>
        <source>Met Start veilige scan wordt de schijf automatisch gecontroleerd, tijdelijk ontkoppeld en uitsluitend read-only gelezen. De bron wordt nooit gewijzigd.</source>
        <translation>With Start safe scan the disk is checked automatically, temporarily unmounted and read strictly read-only. The source is never changed.</translation>
    </message>
    <message>
        <source>Fysieke scanjobs</source>
        <translation>Physical scan jobs</translation>
    </message>
    <message>
        <source>Vernieuw</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Kies de schijf die je wilt scannen.</source>
        <translation>Choose the disk you want to scan.</translation>
    </message>
    <message>
        <source>Eenmalig het wachtwoord van een beheerder is nodig (pkexec)</source>
        <translation>An administrator’s password is needed once (pkexec)</translation>
    </message>
</context>
<context>
    <name>app::PhysicalExtractionCard</name>
    <message>
        <source>Toon bewijs</source>
        <translation>Show evidence</translation>
    </message>
    <message>
        <source>Maak BRAW + preview</source>
        <translation>Make BRAW + preview</translation>
    </message>
    <message>
        <source>Video-only BRAW opgebouwd</source>
        <translation>Video-only BRAW built</translation>
    </message>
    <message>
        <source>Toon herstelde BRAW</source>
        <translation>Show recovered BRAW</translation>
    </message>
    <message>
        <source>Toon previewbestanden</source>
        <translation>Show preview files</translation>
    </message>
    <message>
        <source>Groep #%@ · %@</source>
        <translation>Group #%@ · %@</translation>
    </message>
    <message>
        <source>%@ frames · %@ · %@</source>
        <translation>Frames: %@ · %@ · %@</translation>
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
        <translation>Group #%@ · %@ × %@</translation>
    </message>
    <message>
        <source>%@ frames · %@ · %@</source>
        <translation>Frames: %@ · %@ · %@</translation>
    </message>
    <message>
        <source>Kies</source>
        <translation>Choose</translation>
    </message>
    <message>
        <source>Gekozen</source>
        <translation>Chosen</translation>
    </message>
    <message>
        <source>Gevonden videogroepen</source>
        <translation>Video groups found</translation>
    </message>
</context>
<context>
    <name>app::PhysicalScanJobView</name>
    <message>
        <source>Gelezen in deze doorgang</source>
        <translation>Read in this pass</translation>
    </message>
    <message>
        <source>Alleen de 128 grootste groepen worden in deze eerste GUI-laag getoond.</source>
        <translation>Only the 128 largest groups are shown in this first view.</translation>
    </message>
    <message>
        <source>Exact framebewijs; nog niet afspeelbaar</source>
        <translation>Exact frame evidence; not playable yet</translation>
    </message>
    <message>
        <source>Extracties</source>
        <translation>Extractions</translation>
    </message>
    <message>
        <source>Annuleer</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Hervat vanaf checkpoint</source>
        <translation>Resume from checkpoint</translation>
    </message>
    <message>
        <source>Checkpoint bewaard</source>
        <translation>Checkpoint kept</translation>
    </message>
    <message>
        <source>Scan %@</source>
        <translation>Scan job %@</translation>
    </message>
    <message>
        <source>%@ geldige frames · %@ afgewezen · %@ fysieke groepen</source>
        <translation>%@ valid frames · %@ rejected · %@ physical groups</translation>
    </message>
    <message>
        <source>Gevonden video’s (%@)</source>
        <translation>Videos found (%@)</translation>
    </message>
    <message>
        <source>Extraheer groep #%@ veilig</source>
        <translation>Extract group #%@ safely</translation>
    </message>
</context>
<context>
    <name>app::PreviewPictureArea</name>
    <message>
        <source>Previewbeeld ontbreekt</source>
        <translation>Preview picture missing</translation>
    </message>
    <message>
        <source>%@ / %@</source>
        <translation>%@ / %@</translation>
    </message>
    <message>
        <source>Watermerkpreview beeld %@ van %@</source>
        <translation>Watermarked preview picture %@ of %@</translation>
    </message>
</context>
<context>
    <name>app::WatermarkedPreviewPlayer</name>
    <message>
        <source>Watermerkpreview</source>
        <translation>Watermarked preview</translation>
    </message>
    <message>
        <source>%@ beelden · zonder audio</source>
        <translation>%@ pictures · no audio</translation>
    </message>
    <message>
        <source>Dit is een verspreide, afgeleide preview. Het watermerk is permanent in ieder beeld gebrand; audio en niet-getoonde frames zijn niet beoordeeld.</source>
        <translation>This is a sparse, derived preview. The watermark is burned permanently into every picture; audio and frames not shown have not been judged.</translation>
    </message>
</context>
<context>
    <name>app::SearchStepRow</name>
    <message>
        <source>gestopt</source>
        <translation>stopped</translation>
    </message>
    <message>
        <source>bezig</source>
        <translation>busy</translation>
    </message>
    <message>
        <source>wacht</source>
        <translation>waiting</translation>
    </message>
    <message>
        <source>klaar</source>
        <translation>done</translation>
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
        <translation>Your computer is running on battery. Connect the charger and keep the lid open: with the lid closed, the work pauses until the computer wakes up again.</translation>
    </message>
</context>
<context>
    <name>app::SearchProgressCard</name>
    <message>
        <source>Deze schijf wordt doorzocht</source>
        <translation>This disk is being searched</translation>
    </message>
    <message>
        <source>Wat er gevonden wordt, komt in de lijst hieronder. Je kunt al bestanden terughalen terwijl er gezocht wordt.</source>
        <translation>What is found appears in the list below. You can already bring files back while the search goes on.</translation>
    </message>
    <message>
        <source>Stop voorlopig</source>
        <translation>Stop for now</translation>
    </message>
    <message>
        <source>Het zoeken stopte voordat de hele schijf was gelezen</source>
        <translation>The search stopped before the whole disk was read</translation>
    </message>
    <message>
        <source>Probeer het opnieuw</source>
        <translation>Try again</translation>
    </message>
    <message>
        <source>Het zoeken is stilgezet voordat de hele schijf was gelezen</source>
        <translation>The search was paused before the whole disk was read</translation>
    </message>
    <message>
        <source>Opnamen die hun naam kwijt zijn, kunnen nog ontbreken. Doorgaan controleert eerst wat al gelezen was.</source>
        <translation>Recordings that lost their names may still be missing. Continuing first checks what was already read.</translation>
    </message>
    <message>
        <source>Ga door</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>Alleen de namen op deze schijf zijn gelezen</source>
        <translation>Only the names on this disk have been read</translation>
    </message>
    <message>
        <source>Lees de hele schijf één keer om opnamen te vinden die hun naam kwijt zijn. Bij een schijf van 1 TB kan dat een paar uur duren.</source>
        <translation>Read the whole disk once to find recordings that lost their names. For a 1 TB disk this can take a few hours.</translation>
    </message>
    <message>
        <source>Lees de hele schijf</source>
        <translation>Read the whole disk</translation>
    </message>
    <message>
        <source>Op deze schijf staat meer dan één zoektocht kon opsommen</source>
        <translation>This disk holds more than one search could list</translation>
    </message>
    <message>
        <source>Ga door om de opnamen te vinden die nog ontbreken.</source>
        <translation>Continue to find the recordings that are still missing.</translation>
    </message>
    <message>
        <source>De namen op deze schijf moeten opnieuw worden gelezen</source>
        <translation>The names on this disk need to be read again</translation>
    </message>
    <message>
        <source>Reelkeep bewaart ze tot de computer opnieuw opstart. Het lezen ervan duurt ongeveer een minuut.</source>
        <translation>Reelkeep keeps them until the computer restarts. Reading them takes about a minute.</translation>
    </message>
    <message>
        <source>Lees ze opnieuw</source>
        <translation>Read them again</translation>
    </message>
    <message>
        <source>Er is nog niet gezocht naar bestanden die hun naam kwijt zijn</source>
        <translation>Files that lost their names have not been searched for yet</translation>
    </message>
    <message>
        <source>Reelkeep zoekt ze op de plekken die het lezen van de schijf heeft gevonden.</source>
        <translation>Reelkeep looks for them in the places that reading the disk found.</translation>
    </message>
    <message>
        <source>Zoek ze</source>
        <translation>Search for them</translation>
    </message>
    <message>
        <source>Wachten op je schijf…</source>
        <translation>Waiting for your disk…</translation>
    </message>
    <message>
        <source>Het gaat vanzelf verder als de schijf terug is.</source>
        <translation>It continues by itself when the disk is back.</translation>
    </message>
    <message>
        <source>Stop met wachten</source>
        <translation>Stop waiting</translation>
    </message>
    <message>
        <source>Je Blackmagic RAW-opnamen worden klaargemaakt</source>
        <translation>Your Blackmagic RAW recordings are being prepared</translation>
    </message>
    <message>
        <source>Elke opname verschijnt in de lijst zodra ze klaar is, en kan dan worden gekozen.</source>
        <translation>Each recording appears in the list as soon as it is ready, and can then be chosen.</translation>
    </message>
    <message>
        <source>Pauzeer</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Blackmagic RAW-opnamen wachten om te worden klaargemaakt</source>
        <translation>Blackmagic RAW recordings are waiting to be prepared</translation>
    </message>
    <message>
        <source>Ze kunnen worden gekozen zodra hun beelden zijn gelezen.</source>
        <translation>They can be chosen as soon as their frames have been read.</translation>
    </message>
    <message>
        <source>%@ Blackmagic RAW-opname kon niet worden klaargemaakt</source>
        <translation>%@ Blackmagic RAW recording could not be prepared</translation>
    </message>
    <message>
        <source>%@ Blackmagic RAW-opnamen konden niet worden klaargemaakt</source>
        <translation>%@ Blackmagic RAW recordings could not be prepared</translation>
    </message>
    <message>
        <source>Een Blackmagic RAW-opname wordt gelezen met een hele opname van dezelfde camera. Kies een map waar er een in staat, of probeer het opnieuw.</source>
        <translation>A Blackmagic RAW recording is read with a whole recording from the same camera. Choose a folder that holds one, or try again.</translation>
    </message>
    <message>
        <source>Kies een map…</source>
        <translation>Choose a folder…</translation>
    </message>
</context>
<context>
    <name>app::RecoveryListView</name>
    <message>
        <source>Probeer het opnieuw</source>
        <translation>Try again</translation>
    </message>
    <message>
        <source>Wat terug kan</source>
        <translation>What can come back</translation>
    </message>
    <message>
        <source>Kies wat je wilt. Alles wordt op een andere schijf bewaard, nooit op deze.</source>
        <translation>Choose what you want. Everything is saved on another disk, never on this one.</translation>
    </message>
    <message>
        <source>De lijst van deze schijf kon niet worden gelezen.</source>
        <translation>The list of this disk could not be read.</translation>
    </message>
    <message>
        <source>Lees de lijst opnieuw</source>
        <translation>Read the list again</translation>
    </message>
    <message>
        <source>Er kon niet worden gezocht naar bestanden die hun naam kwijt zijn.</source>
        <translation>Files that lost their names could not be searched for.</translation>
    </message>
    <message>
        <source>Nog niets gevonden. Wat de zoektocht vindt, verschijnt hier.</source>
        <translation>Nothing found yet. What the search finds appears here.</translation>
    </message>
    <message>
        <source>Op deze schijf is niets gevonden dat terug kan.</source>
        <translation>Nothing that can come back was found on this disk.</translation>
    </message>
</context>
<context>
    <name>app::ReadOnlyDrivesNotice</name>
    <message>
        <source>%@ is aangesloten terwijl Reelkeep zoekt, en daarom alleen-lezen gekoppeld: zo komt er niets op. Wil je daar opslaan wat terugkomt, geef hem dan vrij. Na het zoeken wordt hij vanzelf weer gewoon gekoppeld.</source>
        <translation>%@ was connected while Reelkeep is searching, and was therefore mounted read-only: that way nothing gets written to it. If you want to save what comes back there, release it. After the search it is mounted normally again by itself.</translation>
    </message>
    <message>
        <source>Vrijgeven om op te slaan</source>
        <translation>Release to save there</translation>
    </message>
</context>
<context>
    <name>app::RebuiltGroup</name>
    <message>
        <source>Beeld voor beeld herbouwd</source>
        <translation>Rebuilt frame by frame</translation>
    </message>
    <message>
        <source>Reelkeep kan geen RED-, Canon RAW- of Nikon RAW-opnamen afspelen. Hun beelden worden hier niet getoond, en een herbouwd bestand wordt niet afgespeeld om het te controleren: open het daarna in de software van de cameramaker of in DaVinci Resolve.</source>
        <translation>Reelkeep cannot play RED, Canon RAW or Nikon RAW recordings. Their frames are not shown here, and a rebuilt file is not played back to check it: open it afterwards in the camera maker&apos;s software or in DaVinci Resolve.</translation>
    </message>
    <message>
        <source>Blackmagic RAW komt terug als</source>
        <translation>Blackmagic RAW comes back as</translation>
    </message>
    <message>
        <source>Oorspronkelijk formaat · BRAW (.braw)</source>
        <translation>Original format · BRAW (.braw)</translation>
    </message>
    <message>
        <source>Gerepareerde video · ProRes 422 (.mov)</source>
        <translation>Repaired video · ProRes 422 (.mov)</translation>
    </message>
    <message>
        <source>Een bestand in het oorspronkelijke formaat bewaart elk beeld zoals het op de schijf staat: schade die deze previews opvullen met beelden ernaast, zit er nog in. Kies Gerepareerde video voor het beeld zoals je het hier ziet.</source>
        <translation>A file in the original format keeps every frame as it is on the disk: damage that these previews fill in with neighbouring frames is still in it. Choose Repaired video for the picture as you see it here.</translation>
    </message>
    <message>
        <source>Beschadigde opnamen. Reelkeep maakt een nieuw bestand van elk beeld dat nog te lezen is. Waar beelden te zien zijn, bekijk ze voordat je kiest.</source>
        <translation>Damaged recordings. Reelkeep makes a new file from every frame that can still be read. Where frames can be seen, look at them before you choose.</translation>
    </message>
    <message>
        <source>Beschadigde opnamen. Reelkeep maakt een nieuw bestand van elk beeld dat nog te lezen is.</source>
        <translation>Damaged recordings. Reelkeep makes a new file from every frame that can still be read.</translation>
    </message>
    <message>
        <source>Alleen beeld: een ProRes-kopie bevat geen geluid.</source>
        <translation>Picture only: a ProRes copy contains no sound.</translation>
    </message>
    <message>
        <source>Het geluid komt mee waar het nog op de schijf staat; waar het verloren ging, is het stil.</source>
        <translation>Sound comes along where it is still on the disk; where it was lost, it is silent.</translation>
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
        <translation>%@ × %@ · Frames: %@</translation>
    </message>
    <message>
        <source>%@ · %@ · %@</source>
        <translation>%@ · %@ · %@</translation>
    </message>
    <message>
        <source>Herstelkeuze</source>
        <translation>Restore choice</translation>
    </message>
    <message>
        <source>Kies</source>
        <translation>Choose</translation>
    </message>
</context>
<context>
    <name>app::DiagnosisGroupList</name>
    <message>
        <source>Geen groepen gevonden</source>
        <translation>No groups found</translation>
    </message>
</context>
<context>
    <name>app::DiagnosisRestoreSection</name>
    <message>
        <source>Gekozen video</source>
        <translation>Chosen video</translation>
    </message>
    <message>
        <source>Groep #%@</source>
        <translation>Group #%@</translation>
    </message>
    <message>
        <source>Geen</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Herstelde BRAW is gereed</source>
        <translation>Restored BRAW is ready</translation>
    </message>
    <message>
        <source>Toon herstelde video in map</source>
        <translation>Show restored video in folder</translation>
    </message>
    <message>
        <source>Herstel geselecteerde video</source>
        <translation>Restore selected video</translation>
    </message>
    <message>
        <source>Maak watermerkpreview</source>
        <translation>Make watermarked preview</translation>
    </message>
    <message>
        <source>Toon previewbestanden</source>
        <translation>Show preview files</translation>
    </message>
    <message>
        <source>Toon previewrapport</source>
        <translation>Show preview report</translation>
    </message>
</context>
<context>
    <name>app::DiagnosisSummaryView</name>
    <message>
        <source>Diagnoseoverzicht</source>
        <translation>Diagnosis overview</translation>
    </message>
    <message>
        <source>Categorie</source>
        <translation>Category</translation>
    </message>
    <message>
        <source>Bewijssterkte</source>
        <translation>Strength of evidence</translation>
    </message>
    <message>
        <source>Geldige frames</source>
        <translation>Valid frames</translation>
    </message>
    <message>
        <source>Afgewezen kandidaten</source>
        <translation>Rejected candidates</translation>
    </message>
    <message>
        <source>Kandidaatgroepen</source>
        <translation>Candidate groups</translation>
    </message>
    <message>
        <source>Selecteerbare groepen</source>
        <translation>Selectable groups</translation>
    </message>
    <message>
        <source>Geselecteerde frames</source>
        <translation>Selected frames</translation>
    </message>
    <message>
        <source>Geselecteerde bytes</source>
        <translation>Selected bytes</translation>
    </message>
    <message>
        <source>Gevonden videogroepen</source>
        <translation>Video groups found</translation>
    </message>
    <message>
        <source>Exact gehashte frames</source>
        <translation>Exactly hashed frames</translation>
    </message>
    <message>
        <source>Direct SDK-geschikt</source>
        <translation>Directly SDK-eligible</translation>
    </message>
    <message>
        <source>Eerst reconstructie nodig</source>
        <translation>Reconstruction needed first</translation>
    </message>
    <message>
        <source>Previewbestanden aanwezig</source>
        <translation>Preview files present</translation>
    </message>
    <message>
        <source>Preview-evidence</source>
        <translation>Preview evidence</translation>
    </message>
    <message>
        <source>Herstel geselecteerde video</source>
        <translation>Restore selected video</translation>
    </message>
    <message>
        <source>Technische herstelinstellingen (engineering)</source>
        <translation>Technical restore settings (engineering)</translation>
    </message>
</context>
<context>
    <name>app::RecoveryStepsView</name>
    <message>
        <source>Deze stap kopieert uitsluitend opnieuw gevalideerde framebytes naar een nieuw bestand. Het bronbestand blijft alleen-lezen.</source>
        <translation>This step copies only revalidated frame bytes into a new file. The source file stays read-only.</translation>
    </message>
    <message>
        <source>Gekozen groep</source>
        <translation>Chosen group</translation>
    </message>
    <message>
        <source>Catalogus SHA-256</source>
        <translation>Catalog SHA-256</translation>
    </message>
    <message>
        <source>Ik begrijp dat dit een exact framepakket maakt, nog geen speelbare BRAW</source>
        <translation>I understand that this makes an exact frame pack, not yet a playable BRAW</translation>
    </message>
    <message>
        <source>Extraheer gekozen groep</source>
        <translation>Extract chosen group</translation>
    </message>
    <message>
        <source>Exact framepakket veilig aangemaakt</source>
        <translation>Exact frame pack created safely</translation>
    </message>
    <message>
        <source>Groep</source>
        <translation>Group</translation>
    </message>
    <message>
        <source>Exacte bytes</source>
        <translation>Exact bytes</translation>
    </message>
    <message>
        <source>Toon framepakket</source>
        <translation>Show frame pack</translation>
    </message>
    <message>
        <source>Toon extractierapport</source>
        <translation>Show extraction report</translation>
    </message>
    <message>
        <source>Dit bestand is bewijs/input voor de volgende containersynthese; het is nog niet afspeelbaar.</source>
        <translation>This file is evidence/input for the next container synthesis; it cannot be played yet.</translation>
    </message>
    <message>
        <source>Volgende stap: video-only BRAW bouwen</source>
        <translation>Next step: build a video-only BRAW</translation>
    </message>
    <message>
        <source>De app maakt een nieuwe BRAW-container rond de exacte frames. Audio en opname-specifieke identiteit worden bewust niet overgenomen.</source>
        <translation>The app builds a new BRAW container around the exact frames. Audio and recording-specific identity are deliberately not carried over.</translation>
    </message>
    <message>
        <source>Gezond compatibel BRAW-profiel</source>
        <translation>Healthy compatible BRAW profile</translation>
    </message>
    <message>
        <source>Ik begrijp dat deze eerste herstelde BRAW alleen video bevat</source>
        <translation>I understand that this first restored BRAW contains video only</translation>
    </message>
    <message>
        <source>Bouw video-only BRAW</source>
        <translation>Build video-only BRAW</translation>
    </message>
    <message>
        <source>Video-only BRAW structureel gevalideerd</source>
        <translation>Video-only BRAW structurally validated</translation>
    </message>
    <message>
        <source>Frames</source>
        <translation>Frame count</translation>
    </message>
    <message>
        <source>Grootte</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Sound</translation>
    </message>
    <message>
        <source>Bewust weggelaten</source>
        <translation>Deliberately left out</translation>
    </message>
    <message>
        <source>Toon herstelde BRAW</source>
        <translation>Show recovered BRAW</translation>
    </message>
    <message>
        <source>Toon syntheserapport</source>
        <translation>Show synthesis report</translation>
    </message>
    <message>
        <source>Laatste technische poort: officiële SDK</source>
        <translation>Last technical gate: official SDK</translation>
    </message>
    <message>
        <source>De app controleert de eerste, middelste en laatste unieke framepositie met de geïnstalleerde Blackmagic RAW SDK. Er worden geen previews of bronwijzigingen gemaakt.</source>
        <translation>The app checks the first, middle and last unique frame position with the installed Blackmagic RAW SDK. No previews or source changes are made.</translation>
    </message>
    <message>
        <source>Ik geef toestemming voor read-only SDK-decode van maximaal drie controleframes</source>
        <translation>I allow a read-only SDK decode of at most three check frames</translation>
    </message>
    <message>
        <source>Valideer met officiële SDK</source>
        <translation>Validate with official SDK</translation>
    </message>
    <message>
        <source>Officiële SDK-validatie geslaagd</source>
        <translation>Official SDK validation passed</translation>
    </message>
    <message>
        <source>Officiële SDK-validatie gefaald</source>
        <translation>Official SDK validation failed</translation>
    </message>
    <message>
        <source>SDK-versie</source>
        <translation>SDK version</translation>
    </message>
    <message>
        <source>Frames gecontroleerd</source>
        <translation>Frames checked</translation>
    </message>
    <message>
        <source>Frameposities</source>
        <translation>Frame positions</translation>
    </message>
    <message>
        <source>Toon SDK-validatierapport</source>
        <translation>Show SDK validation report</translation>
    </message>
    <message>
        <source>Officiële SDK-validatie is uitgevoerd.</source>
        <translation>Official SDK validation has been carried out.</translation>
    </message>
    <message>
        <source>Container, index en frames zijn gevalideerd; officiële SDK-decode volgt nog als aparte controle.</source>
        <translation>Container, index and frames are validated; the official SDK decode follows as a separate check.</translation>
    </message>
    <message>
        <source>decode + verwerking geslaagd</source>
        <translation>decode + processing succeeded</translation>
    </message>
    <message>
        <source>gefaald</source>
        <translation>failed</translation>
    </message>
    <message>
        <source>Geen</source>
        <translation>None</translation>
    </message>
</context>
<context>
    <name>app::JobDetailView</name>
    <message>
        <source>Start / herstel</source>
        <translation>Start / recover</translation>
    </message>
    <message>
        <source>Pauzeer</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Hervat</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>Annuleer</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Toon jobmap</source>
        <translation>Show job folder</translation>
    </message>
    <message>
        <source>Bron SHA-256</source>
        <translation>Source SHA-256</translation>
    </message>
    <message>
        <source>Brongrootte</source>
        <translation>Source size</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>Operation type</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>Logged events</translation>
    </message>
    <message>
        <source>Herstarts</source>
        <translation>Restarts</translation>
    </message>
    <message>
        <source>Forensische identiteit</source>
        <translation>Forensic identity</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>Pad</source>
        <translation>Path</translation>
    </message>
    <message>
        <source>Toon resultaat in map</source>
        <translation>Show result in folder</translation>
    </message>
    <message>
        <source>Resultaat</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>Fout</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Deze fout is mogelijk opnieuw uitvoerbaar.</source>
        <translation>This may work if you run it again.</translation>
    </message>
    <message>
        <source>Voor deze fout is nieuwe, geldige invoer nodig.</source>
        <translation>This error needs new, valid input.</translation>
    </message>
</context>
<context>
    <name>app::RecordingResultsModel</name>
    <message>
        <source>Video %@</source>
        <translation>Video file %@</translation>
    </message>
</context>
<context>
    <name>app::ResultLine</name>
    <message>
        <source>Te controleren</source>
        <translation>To check</translation>
    </message>
    <message>
        <source>Klaar</source>
        <translation>Done</translation>
    </message>
</context>
<context>
    <name>app::SimpleRestoreStep</name>
    <message>
        <source>Bezig met terughalen…</source>
        <translation>Bringing back…</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop export</translation>
    </message>
    <message>
        <source>Naast wat terugkwam wordt een verslag bewaard. Controleer belangrijke opnamen ook in je montageprogramma.</source>
        <translation>A report is kept next to what came back. Check important recordings in your editing software too.</translation>
    </message>
    <message>
        <source>Andere schijf</source>
        <translation>Other disk</translation>
    </message>
    <message>
        <source>Terug naar de lijst</source>
        <translation>Back to the list</translation>
    </message>
    <message>
        <source>Ga verder met onafgemaakte bestanden</source>
        <translation>Continue with unfinished files</translation>
    </message>
    <message>
        <source>Toon in map</source>
        <translation>Show in Folder</translation>
    </message>
    <message>
        <source>Stopt na de huidige stap…</source>
        <translation>Stops after the current step…</translation>
    </message>
    <message>
        <source>Pauzeer na deze stap</source>
        <translation>Pause after this step</translation>
    </message>
    <message>
        <source>Herbouwd</source>
        <translation>Rebuilt</translation>
    </message>
    <message>
        <source>%@ opname</source>
        <translation>%@ recording</translation>
    </message>
    <message>
        <source>%@ opnamen</source>
        <translation>%@ recordings</translation>
    </message>
    <message>
        <source>Toon ze</source>
        <translation>Show them</translation>
    </message>
    <message>
        <source>Teruggekopieerd</source>
        <translation>Copied back</translation>
    </message>
    <message>
        <source>%@ bestand</source>
        <translation>%@ file</translation>
    </message>
    <message>
        <source>%@ bestanden</source>
        <translation>%@ files</translation>
    </message>
    <message>
        <source>%@ beschadigde opname is gekozen en niet herbouwd. Die staat nog in de lijst.</source>
        <translation>%@ damaged recording was chosen and not rebuilt. It is still in the list.</translation>
    </message>
    <message>
        <source>%@ beschadigde opnamen zijn gekozen en niet herbouwd. Ze staan nog in de lijst.</source>
        <translation>%@ damaged recordings were chosen and not rebuilt. They are still in the list.</translation>
    </message>
</context>
<context>
    <name>app::SimpleResultRow</name>
    <message>
        <source>Wacht</source>
        <translation>Waiting</translation>
    </message>
    <message>
        <source>Beelden veilig uitlezen</source>
        <translation>Reading frames safely</translation>
    </message>
    <message>
        <source>Nieuwe BRAW opbouwen</source>
        <translation>Building new BRAW</translation>
    </message>
    <message>
        <source>Controleren met officiële SDK</source>
        <translation>Checking with the official SDK</translation>
    </message>
    <message>
        <source>Opgeslagen · steekproeven gecontroleerd</source>
        <translation>Saved · samples checked</translation>
    </message>
    <message>
        <source>Niet hersteld</source>
        <translation>Not recovered</translation>
    </message>
    <message>
        <source>%@ · %@ fps · %@ × %@</source>
        <translation>%@ · %@ fps · %@ × %@</translation>
    </message>
    <message>
        <source>Video %@</source>
        <translation>Video file %@</translation>
    </message>
    <message>
        <source>Bestandscontrole</source>
        <translation>File check</translation>
    </message>
    <message>
        <source>SHA-256: %@</source>
        <translation>SHA-256: %@</translation>
    </message>
    <message>
        <source>Deze vingerafdruk controleert het opgeslagen bestand. SDK-steekproeven zijn geen volledige afspeelcontrole.</source>
        <translation>This fingerprint checks the saved file. SDK samples are not a full playback check.</translation>
    </message>
</context>
<context>
    <name>app::SimpleDiskStep</name>
    <message>
        <source>Kies je bron</source>
        <translation>Choose your source</translation>
    </message>
    <message>
        <source>Vernieuw</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Toon eerdere vondsten</source>
        <translation>Show earlier findings</translation>
    </message>
    <message>
        <source>Doorzoek deze schijf</source>
        <translation>Search this disk</translation>
    </message>
    <message>
        <source>De eerste vondsten verschijnen binnen een minuut. Daarna leest Reelkeep de hele schijf één keer, voor opnamen die hun naam kwijt zijn. Bij een schijf van 1 TB kan dat een paar uur duren; je kunt stoppen en later verdergaan.</source>
        <translation>The first findings appear within a minute. After that Reelkeep reads the whole disk once, for recordings that lost their name. On a 1 TB disk that can take a few hours; you can stop and continue later.</translation>
    </message>
    <message>
        <source>Werken vanaf een schijfimage</source>
        <translation>Working from a disk image</translation>
    </message>
    <message>
        <source>Heb je al een forensische kopie? Analyseer die image om de oorspronkelijke schijf te ontzien. Direct scannen leest de aangesloten schijf; Reelkeep maakt daarbij niet automatisch een image.</source>
        <translation>Already have a forensic copy? Analyse that image to spare the original disk. Scanning directly reads the connected disk; Reelkeep does not make an image automatically.</translation>
    </message>
    <message>
        <source>Kies een bestaande schijfimage…</source>
        <translation>Choose an existing disk image…</translation>
    </message>
    <message>
        <source>Geen externe schijf gevonden</source>
        <translation>No external disk found</translation>
    </message>
    <message>
        <source>Sluit de schijf aan en kies Vernieuw.</source>
        <translation>Connect the disk and choose Refresh.</translation>
    </message>
    <message>
        <source>Beschermd: het systeem opent deze schijf alleen-lezen, ook als Reelkeep gesloten is.</source>
        <translation>Protected: the system opens this disk read-only, even when Reelkeep is closed.</translation>
    </message>
    <message>
        <source>Is dit niet de schijf waarvan je wilt herstellen, maar bijvoorbeeld de schijf waar je naartoe exporteert? Kies dan ‘Klaar met deze schijf’.</source>
        <translation>Is this not the disk you want to recover from, but for example the disk you export to? Then choose ‘Done with this disk’.</translation>
    </message>
    <message>
        <source>Klaar met deze schijf</source>
        <translation>Done with this disk</translation>
    </message>
    <message>
        <source>Stopt de bescherming. Bij de volgende keer aansluiten koppelt het systeem de schijf weer normaal aan.</source>
        <translation>Stops the protection. The next time you connect it, the system mounts the disk normally again.</translation>
    </message>
    <message>
        <source>De vorige zoekopdracht is geannuleerd.</source>
        <translation>The previous search was cancelled.</translation>
    </message>
    <message>
        <source>Hervat vanaf checkpoint</source>
        <translation>Resume from checkpoint</translation>
    </message>
</context>
<context>
    <name>app::RecoveryToolbar</name>
    <message>
        <source>Schijf veilig uitwerpen</source>
        <translation>Eject disk safely</translation>
    </message>
    <message>
        <source>Meer</source>
        <translation>More</translation>
    </message>
    <message>
        <source>Scan bekijken</source>
        <translation>View scan</translation>
    </message>
    <message>
        <source>Nieuwe scan van deze schijf</source>
        <translation>New scan of this disk</translation>
    </message>
    <message>
        <source>Kies een hele opname van dezelfde camera…</source>
        <translation>Choose a whole recording from the same camera…</translation>
    </message>
    <message>
        <source>Exporteer diagnostiek…</source>
        <translation>Export diagnostics…</translation>
    </message>
    <message>
        <source>Scan verwijderen…</source>
        <translation>Delete scan…</translation>
    </message>
    <message>
        <source>Meer knoppen</source>
        <translation>More buttons</translation>
    </message>
</context>
<context>
    <name>app::ErrorAlert</name>
    <message>
        <source>Onbekende fout</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>Reelkeep</source>
        <translation>Reelkeep</translation>
    </message>
    <message>
        <source>Sluiten</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>app::NewJobView</name>
    <message>
        <source>Video herstellen</source>
        <translation>Recover video</translation>
    </message>
    <message>
        <source>Kies een fysiek aangesloten schijf, beschadigd BRAW-bestand of forensische schijfimage. Reelkeep leest de bron en verzamelt bewijs voor mogelijk herstel.</source>
        <translation>Choose a physically connected disk, a damaged BRAW file or a forensic disk image. Reelkeep reads the source and gathers evidence for possible recovery.</translation>
    </message>
    <message>
        <source>Kies bron</source>
        <translation>Choose source</translation>
    </message>
    <message>
        <source>Bekijk vondsten</source>
        <translation>Review findings</translation>
    </message>
    <message>
        <source>Herstel</source>
        <translation>Recover</translation>
    </message>
    <message>
        <source>Bron</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>Wat wil je scannen?</source>
        <translation>What do you want to scan?</translation>
    </message>
    <message>
        <source>Optioneel: gezonde BRAW-referentievideo</source>
        <translation>Optional: healthy BRAW reference video</translation>
    </message>
    <message>
        <source>Gezonde BRAW-referentie</source>
        <translation>Healthy BRAW reference</translation>
    </message>
    <message>
        <source>De gekozen bron wordt nooit gewijzigd.</source>
        <translation>The chosen source is never changed.</translation>
    </message>
    <message>
        <source>Wis keuze</source>
        <translation>Clear choice</translation>
    </message>
    <message>
        <source>Start veilige scan</source>
        <translation>Start safe scan</translation>
    </message>
    <message>
        <source>Scan bron</source>
        <translation>Scan source</translation>
    </message>
</context>
<context>
    <name>app::RootView</name>
    <message>
        <source>Vernieuw</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Job niet gevonden</source>
        <translation>Job not found</translation>
    </message>
</context>
<context>
    <name>app::SidebarListModel</name>
    <message>
        <source>Nieuwe diagnose</source>
        <translation>New Diagnosis</translation>
    </message>
    <message>
        <source>Jobs</source>
        <translation>Engine jobs</translation>
    </message>
</context>
<context>
    <name>app::SimpleRecoveryView</name>
    <message>
        <source>Stap 1 · Zoeken</source>
        <translation>Step 1 · Search</translation>
    </message>
    <message>
        <source>Vind je reelkeep terug.</source>
        <translation>Find your footage again.</translation>
    </message>
    <message>
        <source>Begin met de schijf waarop je beelden stonden. Reelkeep leest de bron en bewaart alle resultaten afzonderlijk.</source>
        <translation>Start with the disk your footage was on. Reelkeep reads the source and keeps every result separately.</translation>
    </message>
    <message>
        <source>Stap 3 · Terughalen</source>
        <translation>Step 3 · Bringing back</translation>
    </message>
    <message>
        <source>Je selectie wordt veilig opgeslagen.</source>
        <translation>Your selection is being saved safely.</translation>
    </message>
    <message>
        <source>Reelkeep leest, bouwt op en controleert elke uitvoer. De bron blijft ongewijzigd.</source>
        <translation>Reelkeep reads, rebuilds and checks every output. The source stays unchanged.</translation>
    </message>
    <message>
        <source>Stap 3 · Teruggehaald</source>
        <translation>Step 3 · Brought back</translation>
    </message>
    <message>
        <source>Opgeslagen in %@. Je schijf is alleen gelezen.</source>
        <translation>Saved in %@. Your disk was only read.</translation>
    </message>
    <message>
        <source>Bekijk per bestand wat is opgeslagen en gecontroleerd. Controleer belangrijke opnamen ook volledig in je montageprogramma.</source>
        <translation>See per file what was saved and checked. Also check important recordings in full in your editing program.</translation>
    </message>
    <message>
        <source>Reelkeep</source>
        <translation>Reelkeep</translation>
    </message>
    <message>
        <source>Uitgeworpen. Je kunt de kabel losmaken.</source>
        <translation>Ejected. You can unplug the cable.</translation>
    </message>
    <message>
        <source>Voortgang nog niet op schijf bewaard</source>
        <translation>Progress not yet saved to disk</translation>
    </message>
    <message>
        <source>Kies werkmap…</source>
        <translation>Choose workspace…</translation>
    </message>
    <message>
        <source>Deze scan verwijderen?</source>
        <translation>Delete this scan?</translation>
    </message>
    <message>
        <source>De gevonden video's, voorbeelden en stukken van deze scan worden van deze computer verwijderd. Je schijf wordt niet gewijzigd; je kunt hem later opnieuw scannen.</source>
        <translation>The videos, previews and pieces found by this scan are deleted from this computer. Your disk is not changed; you can scan it again later.</translation>
    </message>
    <message>
        <source>Scan verwijderen</source>
        <translation>Delete Scan</translation>
    </message>
    <message>
        <source>Annuleer</source>
        <translation>Cancel</translation>
    </message>
</context>
</TS>
