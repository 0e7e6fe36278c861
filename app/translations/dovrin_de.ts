<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>app</name>
    <message>
        <source>Bestanden</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>Zonder mapvermelding</source>
        <translation>Ohne Ordnerangabe</translation>
    </message>
    <message>
        <source>Bestand %@</source>
        <translation>Datei %@</translation>
    </message>
    <message>
        <source>%@ is niet uitgelezen: Reelkeep heeft daarvoor tijdelijk %@ vrij nodig op de systeemschijf van deze computer en er is %@ vrij. Maak daar ruimte vrij en exporteer opnieuw.</source>
        <translation>%@ wurde nicht ausgelesen: Reelkeep braucht dafür vorübergehend %@ freien Platz auf der Systemfestplatte dieses Computers, und frei sind %@. Schaffe dort Platz und exportiere erneut.</translation>
    </message>
    <message>
        <source>Bestanden veilig uitlezen (%@ van %@)…</source>
        <translation>Dateien werden sicher ausgelesen (%@ von %@)…</translation>
    </message>
    <message>
        <source>Bestanden zonder mapvermelding uitlezen (%@ van %@)…</source>
        <translation>Dateien ohne Ordnerangabe werden ausgelesen (%@ von %@)…</translation>
    </message>
    <message>
        <source>Een deel van de bestanden kon niet van de schijf worden gelezen.</source>
        <translation>Ein Teil der Dateien konnte nicht vom Datenträger gelesen werden.</translation>
    </message>
    <message>
        <source>%@ gekopieerd bestand lijkt onvolledig of beschadigd en gaat misschien niet open. Het is gekopieerd zoals het op de schijf stond.</source>
        <translation>%@ kopierte Datei scheint unvollständig oder beschädigt zu sein und lässt sich vielleicht nicht öffnen. Sie wurde so kopiert, wie sie auf dem Datenträger stand.</translation>
    </message>
    <message>
        <source>%@ gekopieerde bestanden lijken onvolledig of beschadigd en gaan misschien niet open. Ze zijn gekopieerd zoals ze op de schijf stonden.</source>
        <translation>%@ kopierte Dateien scheinen unvollständig oder beschädigt zu sein und lassen sich vielleicht nicht öffnen. Sie wurden so kopiert, wie sie auf dem Datenträger standen.</translation>
    </message>
    <message>
        <source>%@ bestand kon niet worden uitgelezen.</source>
        <translation>%@ Datei konnte nicht ausgelesen werden.</translation>
    </message>
    <message>
        <source>%@ bestanden konden niet worden uitgelezen.</source>
        <translation>%@ Dateien konnten nicht ausgelesen werden.</translation>
    </message>
    <message>
        <source>Bestanden kopiëren naar %@…</source>
        <translation>Dateien werden nach %@ kopiert…</translation>
    </message>
    <message>
        <source>Controleren of %@ afspeelt…</source>
        <translation>Es wird geprüft, ob %@ abspielt…</translation>
    </message>
    <message>
        <source>%@ origineel bestand is gecontroleerd, maar het formaat kon niet worden nagekeken. Controleer het in de software van de cameramaker.</source>
        <translation>%@ Originaldatei wurde geprüft, aber ihr Format konnte nicht nachgeprüft werden. Prüfe sie in der Software des Kameraherstellers.</translation>
    </message>
    <message>
        <source>%@ originele bestanden zijn gecontroleerd, maar hun formaat kon niet worden nagekeken. Controleer ze in de software van de cameramaker.</source>
        <translation>%@ Originaldateien wurden geprüft, aber ihr Format konnte nicht nachgeprüft werden. Prüfe sie in der Software des Kameraherstellers.</translation>
    </message>
    <message>
        <source>Kies een map op een andere schijf voor de herstelde video's</source>
        <translation>Wähle einen Ordner auf einem anderen Datenträger für die wiederhergestellten Videos</translation>
    </message>
    <message>
        <source>Kies een map op een andere schijf. Herstelde video's mogen niet naar de beschadigde schijf worden geschreven.</source>
        <translation>Wähle einen Ordner auf einem anderen Datenträger. Wiederhergestellte Videos dürfen nicht auf den beschädigten Datenträger geschrieben werden.</translation>
    </message>
    <message>
        <source>Bestandenlijst kon niet worden gemaakt: %@</source>
        <translation>Die Dateiliste konnte nicht erstellt werden: %@</translation>
    </message>
    <message>
        <source>De lijst met bestanden kon niet worden gemaakt. Probeer het opnieuw. Lukt het weer niet, exporteer dan de diagnostiek en stuur die naar support.</source>
        <translation>Die Liste der Dateien konnte nicht erstellt werden. Versuche es erneut. Schlägt es wieder fehl, exportiere die Diagnose und sende sie an den Support.</translation>
    </message>
    <message>
        <source>Bestandenlijst kon niet worden gelezen: %@</source>
        <translation>Die Dateiliste konnte nicht gelesen werden: %@</translation>
    </message>
    <message>
        <source>Het bestandenrapport ontbreekt. Probeer de bestandenlijst opnieuw te laden.</source>
        <translation>Der Dateibericht fehlt. Versuche, die Dateiliste erneut zu laden.</translation>
    </message>
    <message>
        <source>Zoeken naar bestanden waarvan de naam weg is, is mislukt. Probeer het opnieuw. Lukt het weer niet, exporteer dan de diagnostiek en stuur die naar support.</source>
        <translation>Die Suche nach Dateien, deren Name verloren ist, ist fehlgeschlagen. Versuche es erneut. Schlägt es wieder fehl, exportiere die Diagnose und sende sie an den Support.</translation>
    </message>
    <message>
        <source>Zoekstatus kon niet worden gelezen: %@</source>
        <translation>Der Suchstatus konnte nicht gelesen werden: %@</translation>
    </message>
    <message>
        <source>Zoeken zonder mapvermelding kon niet starten: %@</source>
        <translation>Die Suche nach Dateien ohne Ordnereintrag konnte nicht starten: %@</translation>
    </message>
    <message>
        <source>Het zoekrapport ontbreekt. Probeer het resultaat opnieuw te laden.</source>
        <translation>Der Suchbericht fehlt. Versuche, das Ergebnis erneut zu laden.</translation>
    </message>
    <message>
        <source>Zoekresultaat kon niet worden gelezen: %@</source>
        <translation>Das Suchergebnis konnte nicht gelesen werden: %@</translation>
    </message>
    <message>
        <source>Aangemaakt</source>
        <translation>Erstellt</translation>
    </message>
    <message>
        <source>In wachtrij</source>
        <translation>In Warteschlange</translation>
    </message>
    <message>
        <source>Bezig</source>
        <translation>Läuft</translation>
    </message>
    <message>
        <source>Gepauzeerd</source>
        <translation>Angehalten</translation>
    </message>
    <message>
        <source>Voltooid</source>
        <translation>Abgeschlossen</translation>
    </message>
    <message>
        <source>Geannuleerd</source>
        <translation>Abgebrochen</translation>
    </message>
    <message>
        <source>Mislukt</source>
        <translation>Fehlgeschlagen</translation>
    </message>
    <message>
        <source>Voorbereiden</source>
        <translation>Vorbereitung</translation>
    </message>
    <message>
        <source>Media scannen</source>
        <translation>Medien werden gescannt</translation>
    </message>
    <message>
        <source>Structuur analyseren</source>
        <translation>Struktur wird analysiert</translation>
    </message>
    <message>
        <source>Bron opnieuw verifiëren</source>
        <translation>Quelle wird erneut geprüft</translation>
    </message>
    <message>
        <source>Kandidaten beoordelen</source>
        <translation>Kandidaten werden bewertet</translation>
    </message>
    <message>
        <source>Previewbewijs voorbereiden</source>
        <translation>Vorschaubelege werden vorbereitet</translation>
    </message>
    <message>
        <source>Eindcontrole bron</source>
        <translation>Abschlussprüfung der Quelle</translation>
    </message>
    <message>
        <source>Rapport publiceren</source>
        <translation>Bericht wird veröffentlicht</translation>
    </message>
    <message>
        <source>Afgerond</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Schijf of bestand scannen</source>
        <translation>Datenträger oder Datei scannen</translation>
    </message>
    <message>
        <source>Gevonden video beoordelen</source>
        <translation>Gefundenes Video prüfen</translation>
    </message>
    <message>
        <source>Videoframes veilig verzamelen</source>
        <translation>Videobilder werden sicher gesammelt</translation>
    </message>
    <message>
        <source>Nieuwe BRAW opbouwen</source>
        <translation>Neue BRAW wird erstellt</translation>
    </message>
    <message>
        <source>Herstel technisch valideren</source>
        <translation>Wiederherstellung wird technisch geprüft</translation>
    </message>
    <message>
        <source>Watermerkpreview maken</source>
        <translation>Vorschau mit Wasserzeichen wird erstellt</translation>
    </message>
    <message>
        <source>Herstel gereed</source>
        <translation>Wiederherstellung bereit</translation>
    </message>
    <message>
        <source>Herstel afgewezen door eindcontrole</source>
        <translation>Wiederherstellung von der Abschlussprüfung abgelehnt</translation>
    </message>
    <message>
        <source>Workflow mislukt</source>
        <translation>Arbeitsablauf fehlgeschlagen</translation>
    </message>
    <message>
        <source>De opgeslagen bestandsmachtigingen zijn onverwacht groot.</source>
        <translation>Die gespeicherten Dateiberechtigungen sind unerwartet groß.</translation>
    </message>
    <message>
        <source>De limiet voor opgeslagen bestandsmachtigingen is bereikt.</source>
        <translation>Das Limit für gespeicherte Dateiberechtigungen ist erreicht.</translation>
    </message>
    <message>
        <source>Een bestandsmachtiging is onverwacht groot.</source>
        <translation>Eine Dateiberechtigung ist unerwartet groß.</translation>
    </message>
    <message>
        <source>Deze delen konden voor deze scan niet worden gecontroleerd. Je scan blijft bewaard.</source>
        <translation>Diese Teile konnten für diesen Scan nicht geprüft werden. Ihr Scan bleibt erhalten.</translation>
    </message>
    <message>
        <source>Een preview ontbreekt of is veranderd. Je scan blijft bewaard.</source>
        <translation>Eine Vorschau fehlt oder wurde verändert. Ihr Scan bleibt erhalten.</translation>
    </message>
    <message>
        <source>Kies minstens één beschikbaar deel.</source>
        <translation>Wählen Sie mindestens einen verfügbaren Teil.</translation>
    </message>
    <message>
        <source>Gerepareerd: %@ van %@ beelden opgevuld met beelden ernaast</source>
        <translation>Repariert: %@ von %@ Bildern mit benachbarten Bildern aufgefüllt</translation>
    </message>
    <message>
        <source>Gerepareerd: %@ van %@ beelden opgevuld met beelden ernaast (%@%% van het beeld)</source>
        <translation>Repariert: %@ von %@ Bildern mit benachbarten Bildern aufgefüllt (%@ %% des Bildes)</translation>
    </message>
    <message>
        <source>Gerepareerd: %@ van %@ beelden opgevuld met beelden ernaast (minder dan 1%% van het beeld)</source>
        <translation>Repariert: %@ von %@ Bildern mit benachbarten Bildern aufgefüllt (weniger als 1 %% des Bildes)</translation>
    </message>
    <message>
        <source>%@ beeld laat nog schade zien</source>
        <translation>%@ Bild zeigt noch Schäden</translation>
    </message>
    <message>
        <source>%@ beelden laten nog schade zien</source>
        <translation>%@ Bilder zeigen noch Schäden</translation>
    </message>
    <message>
        <source>%@; %@</source>
        <translation>%@; %@</translation>
    </message>
    <message>
        <source>Automatisch herstel stopte veilig tijdens: %@.</source>
        <translation>Die automatische Wiederherstellung wurde sicher angehalten bei: %@.</translation>
    </message>
    <message>
        <source>De engine gaf geen veilig read-only schijfdetectiecontract terug. Er wordt niets geopend.</source>
        <translation>Die Engine hat keinen sicheren schreibgeschützten Vertrag zur Laufwerkserkennung zurückgegeben. Es wird nichts geöffnet.</translation>
    </message>
    <message>
        <source>Bevestig dat deze stap exacte framebytes schrijft, maar nog geen speelbare BRAW maakt.</source>
        <translation>Bestätige, dass dieser Schritt exakte Frame-Bytes schreibt, aber noch keine abspielbare BRAW erzeugt.</translation>
    </message>
    <message>
        <source>Kies een complete, niet-overlappende videogroep uit de afgeronde diagnose.</source>
        <translation>Wähle eine vollständige, nicht überlappende Videogruppe aus der abgeschlossenen Diagnose.</translation>
    </message>
    <message>
        <source>De extractieresultaten voldeden niet aan de verplichte veiligheidsstatus.</source>
        <translation>Die Extraktionsergebnisse erfüllten nicht den erforderlichen Sicherheitsstatus.</translation>
    </message>
    <message>
        <source>Bevestig eerst dat de nieuwe BRAW bewust geen audio bevat.</source>
        <translation>Bestätige zuerst, dass die neue BRAW bewusst kein Audio enthält.</translation>
    </message>
    <message>
        <source>Maak eerst het exact gevalideerde framepakket voor deze groep.</source>
        <translation>Erstelle zuerst das exakt validierte Frame-Paket für diese Gruppe.</translation>
    </message>
    <message>
        <source>Kies een gezond, compatibel BRAW-profiel voor containersynthese.</source>
        <translation>Wähle ein gesundes, kompatibles BRAW-Profil für die Container-Synthese.</translation>
    </message>
    <message>
        <source>De synthese-uitkomst voldeed niet aan de verplichte container-, index- of veiligheidscontroles.</source>
        <translation>Das Syntheseergebnis hat die erforderlichen Container-, Index- oder Sicherheitsprüfungen nicht bestanden.</translation>
    </message>
    <message>
        <source>Bevestig eerst de read-only SDK-decode van maximaal drie controleframes.</source>
        <translation>Bestätige zuerst die schreibgeschützte SDK-Dekodierung von höchstens drei Prüfframes.</translation>
    </message>
    <message>
        <source>Bouw en valideer eerst de video-only BRAW-container.</source>
        <translation>Erstelle und validiere zuerst den reinen Video-BRAW-Container.</translation>
    </message>
    <message>
        <source>De SDK-validatie-uitkomst voldeed niet aan de verplichte veiligheidscontroles.</source>
        <translation>Das Ergebnis der SDK-Validierung hat die erforderlichen Sicherheitsprüfungen nicht bestanden.</translation>
    </message>
    <message>
        <source>De herstelde BRAW is niet vrijgegeven omdat de officiële SDK-eindcontrole faalde.</source>
        <translation>Die wiederhergestellte BRAW wurde nicht freigegeben, weil die offizielle SDK-Endprüfung fehlschlug.</translation>
    </message>
    <message>
        <source>Een watermerkpreview kan pas worden gemaakt nadat de herstelde BRAW de officiële SDK-controle heeft doorstaan.</source>
        <translation>Eine Vorschau mit Wasserzeichen kann erst erstellt werden, nachdem die wiederhergestellte BRAW die offizielle SDK-Prüfung bestanden hat.</translation>
    </message>
    <message>
        <source>De preview-uitkomst voldeed niet aan de verplichte hash-, watermerk- of alleen-lezencontroles.</source>
        <translation>Das Vorschauergebnis hat die erforderlichen Hash-, Wasserzeichen- oder Nur-Lese-Prüfungen nicht bestanden.</translation>
    </message>
    <message>
        <source>Het fysieke extractiebewijs, de vaste staginglocatie of de SHA-256 kwam niet meer exact overeen.</source>
        <translation>Der physische Extraktionsnachweis, der feste Staging-Ort oder die SHA-256 stimmte nicht mehr genau überein.</translation>
    </message>
    <message>
        <source>Deze schijf komt niet meer overeen met de vorige scan. Start een nieuwe scan om verder te gaan. Je oude resultaten blijven bewaard.</source>
        <translation>Dieses Laufwerk stimmt nicht mehr mit dem vorigen Scan überein. Starte einen neuen Scan, um fortzufahren. Deine alten Ergebnisse bleiben erhalten.</translation>
    </message>
    <message>
        <source>Het audio-profiel van de gezonde referentie voldeed niet aan het read-only veiligheidscontract.</source>
        <translation>Das Audioprofil der gesunden Referenz erfüllte nicht den schreibgeschützten Sicherheitsvertrag.</translation>
    </message>
    <message>
        <source>De schijf veranderde tijdens de veiligheidscontrole. Sluit hem opnieuw aan en probeer nogmaals.</source>
        <translation>Die Festplatte hat sich während der Sicherheitsprüfung verändert. Schließen Sie sie erneut an und versuchen Sie es noch einmal.</translation>
    </message>
    <message>
        <source>De schijf kon niet veilig worden ontkoppeld. Sluit vensters van je bestandsbeheer en apps die de schijf gebruiken en probeer opnieuw.</source>
        <translation>Die Festplatte konnte nicht sicher ausgehängt werden. Schließen Sie Dateimanager-Fenster und Apps, die die Festplatte verwenden, und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Er draait al een scan voor deze schijf.</source>
        <translation>Für diese Festplatte läuft bereits ein Scan.</translation>
    </message>
    <message>
        <source>De beveiligde opslag voor het scanrapport kon niet worden voorbereid.</source>
        <translation>Der geschützte Speicher für den Scanbericht konnte nicht vorbereitet werden.</translation>
    </message>
    <message>
        <source>De installatiecontrole van Reelkeep mislukte. Installeer de nieuwste app-build opnieuw.</source>
        <translation>Die Installationsprüfung von Reelkeep ist fehlgeschlagen. Installieren Sie den neuesten App-Build erneut.</translation>
    </message>
    <message>
        <source>De veilige fysieke scan kon niet worden gestart.</source>
        <translation>Der sichere physische Scan konnte nicht gestartet werden.</translation>
    </message>
    <message>
        <source>De systeemhelper is geregistreerd en ingeschakeld.</source>
        <translation>Der Systemhelfer ist registriert und eingeschaltet.</translation>
    </message>
    <message>
        <source>De systeemhelper kon nog niet worden geactiveerd.</source>
        <translation>Der Systemhelfer konnte noch nicht aktiviert werden.</translation>
    </message>
    <message>
        <source>Detectie mislukt: %@</source>
        <translation>Erkennung fehlgeschlagen: %@</translation>
    </message>
    <message>
        <source>Schijfdetectie is mislukt: %@</source>
        <translation>Die Datenträgererkennung ist fehlgeschlagen: %@</translation>
    </message>
    <message>
        <source>Detectie geslaagd: %@ externe fysieke schijf gevonden.</source>
        <translation>Erkennung erfolgreich: %@ externer physischer Datenträger gefunden.</translation>
    </message>
    <message>
        <source>Schijfcontrole is mislukt: %@</source>
        <translation>Die Datenträgerprüfung ist fehlgeschlagen: %@</translation>
    </message>
    <message>
        <source>%@ is veilig ontdekt en automatisch geselecteerd; er zijn geen mediabytes geopend.</source>
        <translation>%@ wurde sicher erkannt und automatisch ausgewählt; es wurden keine Medienbytes geöffnet.</translation>
    </message>
    <message>
        <source>%@ is veilig ontdekt; kies hem hieronder als je hem wilt scannen. Er zijn geen mediabytes geopend.</source>
        <translation>%@ wurde sicher erkannt; wähle ihn unten aus, wenn du ihn scannen möchtest. Es wurden keine Medienbytes geöffnet.</translation>
    </message>
    <message>
        <source>Detectie geslaagd: %@ externe fysieke schijven gevonden.</source>
        <translation>Erkennung erfolgreich: %@ externe physische Datenträger gefunden.</translation>
    </message>
    <message>
        <source>%@ externe fysieke schijven veilig ontdekt; kies hieronder de juiste schijf. Er zijn geen mediabytes geopend.</source>
        <translation>%@ externe physische Datenträger sicher erkannt; wähle unten den richtigen Datenträger. Es wurden keine Medienbytes geöffnet.</translation>
    </message>
    <message>
        <source>%@ geselecteerd op basis van een stabiele schijfidentiteit.</source>
        <translation>%@ anhand einer stabilen Datenträgeridentität ausgewählt.</translation>
    </message>
    <message>
        <source>Kies eerst een fysieke schijf.</source>
        <translation>Wähle zuerst einen physischen Datenträger.</translation>
    </message>
    <message>
        <source>De root-helper heeft de fysieke schijf uitsluitend-lezen geopend en direct weer gesloten; er zijn nul mediabytes gelezen en nul bronwrites uitgevoerd.</source>
        <translation>Der Root-Helfer hat den physischen Datenträger schreibgeschützt geöffnet und sofort wieder geschlossen; es wurden null Medienbytes gelesen und null Schreibvorgänge auf der Quelle ausgeführt.</translation>
    </message>
    <message>
        <source>Schijf is ontkoppeld en klaar voor een toekomstige read-only helper-scan.</source>
        <translation>Der Datenträger ist ausgehängt und bereit für einen künftigen schreibgeschützten Helfer-Scan.</translation>
    </message>
    <message>
        <source>Schijf klopt, maar is nog gekoppeld. De toekomstige helper ontkoppelt hem vlak voor de scan.</source>
        <translation>Der Datenträger stimmt, ist aber noch eingehängt. Der Helfer hängt ihn kurz vor dem Scan aus.</translation>
    </message>
    <message>
        <source>De geselecteerde schijf is niet meer aangesloten.</source>
        <translation>Der ausgewählte Datenträger ist nicht mehr angeschlossen.</translation>
    </message>
    <message>
        <source>De schijf is veilig gecontroleerd, maar nog niet klaar voor direct openen.</source>
        <translation>Der Datenträger wurde sicher geprüft, ist aber noch nicht bereit zum direkten Öffnen.</translation>
    </message>
    <message>
        <source>De schijf kon niet worden beschermd. Koppel hem niet aan in je bestandsbeheer.</source>
        <translation>Die Festplatte konnte nicht geschützt werden. Hängen Sie sie nicht im Dateimanager ein.</translation>
    </message>
    <message>
        <source>Een volume op deze schijf is in gebruik en kon niet alleen-lezen worden gemaakt. Sluit bestanden en vensters van deze schijf en kies Vernieuw.</source>
        <translation>Ein Volume auf dieser Festplatte wird verwendet und konnte nicht schreibgeschützt werden. Schließen Sie Dateien und Fenster dieser Festplatte und wählen Sie Aktualisieren.</translation>
    </message>
    <message>
        <source>Deze schijf heeft geen herkenbaar volume. Koppel hem niet aan in je bestandsbeheer; Reelkeep leest hem rechtstreeks.</source>
        <translation>Diese Festplatte hat kein erkennbares Volume. Hängen Sie sie nicht im Dateimanager ein; Reelkeep liest sie direkt.</translation>
    </message>
    <message>
        <source>Een benodigd blok voor deze video is veranderd sinds de scan. Deze video is niet uitgelezen. Je kunt andere video's proberen; de scan blijft bewaard.</source>
        <translation>Ein für dieses Video benötigter Block hat sich seit dem Scan geändert. Dieses Video wurde nicht gelesen. Du kannst andere Videos versuchen; der Scan bleibt erhalten.</translation>
    </message>
    <message>
        <source>De opgeslagen blokcontrole is onvolledig of ongeldig. Start een nieuwe scan om deze video veilig uit te lezen; de oude scan blijft bewaard.</source>
        <translation>Die gespeicherte Blockprüfung ist unvollständig oder ungültig. Starte einen neuen Scan, um dieses Video sicher zu lesen; der alte Scan bleibt erhalten.</translation>
    </message>
    <message>
        <source>Automatisch voorbeeld uitgesteld: de schijfsessie is onderbroken. Er is geen nieuwe volledige schijfcontrole gestart.</source>
        <translation>Automatische Vorschau verschoben: Die Datenträgersitzung wurde unterbrochen. Es wurde keine neue vollständige Datenträgerprüfung gestartet.</translation>
    </message>
    <message>
        <source>Het oude scanrapport bevat onvoldoende gegevens voor een begrensd voorbeeld. De scan blijft behouden.</source>
        <translation>Der alte Scanbericht enthält nicht genug Daten für eine begrenzte Vorschau. Der Scan bleibt erhalten.</translation>
    </message>
    <message>
        <source>De bron is niet bereikbaar. Sluit dezelfde schijf opnieuw aan en probeer nogmaals; de scan is behouden.</source>
        <translation>Die Quelle ist nicht erreichbar. Schließe denselben Datenträger erneut an und versuche es noch einmal; der Scan bleibt erhalten.</translation>
    </message>
    <message>
        <source>De systeemhelper heeft geen toegang tot de bron. Controleer de systeemtoegang en probeer opnieuw.</source>
        <translation>Der Systemhelfer hat keinen Zugriff auf die Quelle. Prüfe den Systemzugriff und versuche es erneut.</translation>
    </message>
    <message>
        <source>Er is onvoldoende tijdelijke opslagruimte. Maak ruimte vrij op de werkschijf en probeer opnieuw.</source>
        <translation>Es ist nicht genug temporärer Speicherplatz vorhanden. Schaffe Platz auf dem Arbeitsdatenträger und versuche es erneut.</translation>
    </message>
    <message>
        <source>Het scancheckpoint kan niet worden gelezen met deze engine. Werk de app en systeemhelper samen bij; de scan is behouden.</source>
        <translation>Der Scan-Checkpoint kann mit dieser Engine nicht gelesen werden. Aktualisiere App und Systemhelfer gemeinsam; der Scan bleibt erhalten.</translation>
    </message>
    <message>
        <source>De opnieuw aangesloten bron kon niet worden bevestigd. Controleer of dezelfde schijf is aangesloten en probeer opnieuw; de scan is behouden.</source>
        <translation>Die erneut angeschlossene Quelle konnte nicht bestätigt werden. Prüfe, ob derselbe Datenträger angeschlossen ist, und versuche es erneut; der Scan bleibt erhalten.</translation>
    </message>
    <message>
        <source>Deze scan heeft zijn grens voor mogelijke beelden bereikt. De resultaten zijn bewaard, maar de voorbereiding kan dit onvolledige rapport niet gebruiken. Opnieuw voorbereiden lost dit niet op.</source>
        <translation>Dieser Scan hat seine Grenze für mögliche Bilder erreicht. Die Ergebnisse bleiben erhalten, aber die Vorbereitung kann diesen unvollständigen Bericht nicht verwenden. Erneutes Vorbereiten löst das nicht.</translation>
    </message>
    <message>
        <source>De herstelcatalogus kon niet worden opgebouwd uit het scanrapport.</source>
        <translation>Der Wiederherstellungskatalog konnte nicht aus dem Scanbericht erstellt werden.</translation>
    </message>
    <message>
        <source>Het extractierapport ontbreekt of kan niet worden gelezen.</source>
        <translation>Der Extraktionsbericht fehlt oder kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>De tijdelijke voorbeeldbestanden konden niet aan de app worden overgedragen.</source>
        <translation>Die temporären Vorschaudateien konnten nicht an die App übergeben werden.</translation>
    </message>
    <message>
        <source>De systeemhelper heeft het extractierapport of de tijdelijke bestanden afgekeurd.</source>
        <translation>Der Systemhelfer hat den Extraktionsbericht oder die temporären Dateien abgelehnt.</translation>
    </message>
    <message>
        <source>De scanengine kon de geselecteerde beelden niet uitlezen of valideren.</source>
        <translation>Die Scan-Engine konnte die ausgewählten Bilder nicht lesen oder prüfen.</translation>
    </message>
    <message>
        <source>De systeemhelper kon de extractie niet starten.</source>
        <translation>Der Systemhelfer konnte die Extraktion nicht starten.</translation>
    </message>
    <message>
        <source>De extractie is niet voltooid. De bron is niet gewijzigd.</source>
        <translation>Die Extraktion wurde nicht abgeschlossen. Die Quelle wurde nicht verändert.</translation>
    </message>
    <message>
        <source>Schijfsessie beveiligen; even wachten tot het systeem de schijf vrijgeeft…</source>
        <translation>Datenträgersitzung wird gesichert; warten, bis das System den Datenträger freigibt…</translation>
    </message>
    <message>
        <source>Herstelcatalogus opbouwen uit het scanrapport…</source>
        <translation>Wiederherstellungskatalog wird aus dem Scanbericht erstellt…</translation>
    </message>
    <message>
        <source>Schijf controleren. Volgende voorbeelden gebruiken deze controle zolang de schijfsessie geldig blijft.</source>
        <translation>Datenträger wird geprüft. Weitere Vorschauen verwenden diese Prüfung, solange die Datenträgersitzung gültig bleibt.</translation>
    </message>
    <message>
        <source>Bewaard scanrapport controleren…</source>
        <translation>Gespeicherter Scanbericht wird geprüft…</translation>
    </message>
    <message>
        <source>Bewaard scanrapport lezen…</source>
        <translation>Gespeicherter Scanbericht wird gelesen…</translation>
    </message>
    <message>
        <source>Gevonden videogegevens indexeren…</source>
        <translation>Gefundene Videodaten werden indiziert…</translation>
    </message>
    <message>
        <source>Alleen de benodigde videoblokken controleren en beelden lezen…</source>
        <translation>Nur die benötigten Videoblöcke werden geprüft und Bilder gelesen…</translation>
    </message>
    <message>
        <source>Extractie voorbereiden…</source>
        <translation>Extraktion wird vorbereitet…</translation>
    </message>
    <message>
        <source>De schijf komt niet meer overeen met de opgeslagen scan waarop deze zoekactie voortbouwde. Die oude scan blijft bewaard, maar kan niet worden uitgebreid. Start een nieuwe scan van deze schijf.</source>
        <translation>Der Datenträger stimmt nicht mehr mit dem gespeicherten Scan überein, auf dem diese Suche aufbaute. Der alte Scan bleibt erhalten, kann aber nicht erweitert werden. Starte einen neuen Scan dieses Datenträgers.</translation>
    </message>
    <message>
        <source>De verbinding met de schijf is weggevallen. Sluit dezelfde schijf opnieuw aan en hervat; het gelezen deel blijft bewaard.</source>
        <translation>Die Verbindung zum Datenträger ist abgebrochen. Schließe denselben Datenträger erneut an und setze fort; der bereits gelesene Teil bleibt erhalten.</translation>
    </message>
    <message>
        <source>Er is te weinig vrije ruimte op de interne schijf. Maak ruimte vrij en hervat.</source>
        <translation>Auf dem internen Datenträger ist zu wenig freier Speicher. Schaffe Platz und setze fort.</translation>
    </message>
    <message>
        <source>De systeemhelper heeft geen toegang tot de schijf. Controleer de systeemtoegang en probeer opnieuw.</source>
        <translation>Der Systemhelfer hat keinen Zugriff auf den Datenträger. Prüfe den Systemzugriff und versuche es erneut.</translation>
    </message>
    <message>
        <source>De vorige zoekopdracht is mislukt. Probeer het opnieuw.</source>
        <translation>Die vorherige Suche ist fehlgeschlagen. Versuche es erneut.</translation>
    </message>
    <message>
        <source>Dit referentiebestand gebruikt variabele beeldtiming die nog niet wordt ondersteund. Kies een intact BRAW-referentiebestand met constante beeldtiming van dezelfde camera.</source>
        <translation>Diese Referenzdatei verwendet ein variables Bildtiming, das noch nicht unterstützt wird. Wähle eine intakte BRAW-Referenzdatei mit konstantem Bildtiming von derselben Kamera.</translation>
    </message>
    <message>
        <source>Geen intacte video met dezelfde beeldgrootte (%@ × %@) gevonden om de container van te lenen.</source>
        <translation>Kein intaktes Video mit derselben Bildgröße (%@ × %@) gefunden, dessen Container verwendet werden kann.</translation>
    </message>
    <message>
        <source>Annuleren…</source>
        <translation>Wird abgebrochen…</translation>
    </message>
    <message>
        <source>%@ · %@ videogroep · %@</source>
        <translation>%@ · %@ Videogruppe · %@</translation>
    </message>
    <message>
        <source>%@ · %@ videogroepen · %@</source>
        <translation>%@ · %@ Videogruppen · %@</translation>
    </message>
    <message>
        <source>Sluit nu geen schijf aan: Reelkeep bereikt de systeemhelper niet en weet niet of een nieuwe schijf alleen-lezen wordt geopend. Een schijf die al alleen-lezen is geopend blijft dat tot je hem loskoppelt.</source>
        <translation>Schließen Sie jetzt keine Festplatte an: Reelkeep erreicht den Systemhelfer nicht und weiß nicht, ob eine neue Festplatte schreibgeschützt geöffnet wird. Eine bereits schreibgeschützt geöffnete Festplatte bleibt es, bis Sie sie trennen.</translation>
    </message>
    <message>
        <source>De systeemhelper start. Wacht even met aansluiten.</source>
        <translation>Der Systemhelfer startet. Warten Sie kurz mit dem Anschließen.</translation>
    </message>
    <message>
        <source>Wacht even met aansluiten: Reelkeep zet het alleen-lezen openen van schijven aan.</source>
        <translation>Warten Sie kurz mit dem Anschließen: Reelkeep schaltet das schreibgeschützte Öffnen von Festplatten ein.</translation>
    </message>
    <message>
        <source>Nog geen bescherming</source>
        <translation>Noch kein Schutz</translation>
    </message>
    <message>
        <source>Bescherming niet bevestigd</source>
        <translation>Schutz nicht bestätigt</translation>
    </message>
    <message>
        <source>Schijf niet beschermd</source>
        <translation>Festplatte nicht geschützt</translation>
    </message>
    <message>
        <source>Bron alleen-lezen</source>
        <translation>Quelle schreibgeschützt</translation>
    </message>
    <message>
        <source>Sluit de oorspronkelijke schijf opnieuw aan.</source>
        <translation>Schließe das ursprüngliche Laufwerk wieder an.</translation>
    </message>
    <message>
        <source>De doelschijf kon niet veilig worden vastgesteld.</source>
        <translation>Das Ziellaufwerk konnte nicht sicher bestimmt werden.</translation>
    </message>
    <message>
        <source>De selectie is te groot.</source>
        <translation>Die Auswahl ist zu groß.</translation>
    </message>
    <message>
        <source>Vrije ruimte kon niet worden gecontroleerd.</source>
        <translation>Der freie Speicherplatz konnte nicht geprüft werden.</translation>
    </message>
    <message>
        <source>Naar deze schijf kan niet worden geschreven: hij is alleen-lezen geopend. Beschermt Reelkeep hem als herstelschijf, kies hem dan op het eerste scherm, kies ‘Klaar met deze schijf’ en sluit hem opnieuw aan.</source>
        <translation>Auf dieses Laufwerk kann nicht geschrieben werden: Es ist schreibgeschützt geöffnet. Schützt Reelkeep es als Wiederherstellungslaufwerk, wähle es auf dem ersten Bildschirm, wähle ‘Fertig mit diesem Laufwerk’ und schließe es erneut an.</translation>
    </message>
    <message>
        <source>Kies een map op een andere schijf.</source>
        <translation>Wähle einen Ordner auf einem anderen Laufwerk.</translation>
    </message>
    <message>
        <source>Er is geen werkmap ingesteld, dus de uitvoermap kan niet worden gebruikt. Kies in Instellingen een werkmap.</source>
        <translation>Es ist kein Arbeitsordner eingestellt, daher kann der Ausgabeordner nicht verwendet werden. Wähle in den Einstellungen einen Arbeitsordner.</translation>
    </message>
    <message>
        <source>Onvoldoende vrije ruimte op de doelschijf: %@ nodig, %@ vrij.</source>
        <translation>Nicht genug freier Speicher auf dem Ziellaufwerk: %@ benötigt, %@ frei.</translation>
    </message>
    <message>
        <source>Onvoldoende vrije ruimte op de schijf van de werkmap: %@ nodig, %@ vrij. Maak ruimte vrij of kies in Instellingen een andere werkmap.</source>
        <translation>Nicht genug freier Speicher auf dem Laufwerk des Arbeitsordners: %@ benötigt, %@ frei. Schaffe Platz oder wähle in den Einstellungen einen anderen Arbeitsordner.</translation>
    </message>
    <message>
        <source>Onvoldoende vrije ruimte op de systeemschijf van deze computer: Reelkeep heeft daar tijdelijk %@ nodig en er is %@ vrij. Maak ruimte vrij of exporteer minder tegelijk.</source>
        <translation>Nicht genug freier Speicher auf dem Systemlaufwerk dieses Computers: Reelkeep benötigt dort vorübergehend %@, frei sind %@. Schaffe Platz oder exportiere weniger auf einmal.</translation>
    </message>
    <message>
        <source>Fysieke extractiestatus kon niet worden vernieuwd: %@</source>
        <translation>Der Status der physischen Extraktion konnte nicht aktualisiert werden: %@</translation>
    </message>
    <message>
        <source>De exacte frame-extractie is klaar en gehasht. De volgende stap maakt hiervan een valide BRAW-container en preview.</source>
        <translation>Die exakte Frame-Extraktion ist fertig und gehasht. Der nächste Schritt macht daraus einen gültigen BRAW-Container und eine Vorschau.</translation>
    </message>
    <message>
        <source>Fysieke extractiestatus kon niet worden gelezen: %@</source>
        <translation>Der Status der physischen Extraktionen konnte nicht gelesen werden: %@</translation>
    </message>
    <message>
        <source>Fysieke videogroep #%@ is gekozen en kan nu uitsluitend-lezen worden geëxtraheerd.</source>
        <translation>Die physische Videogruppe #%@ ist ausgewählt und kann jetzt nur lesend extrahiert werden.</translation>
    </message>
    <message>
        <source>Kies eerst één gevonden videogroep.</source>
        <translation>Wähle zuerst eine der gefundenen Videogruppen.</translation>
    </message>
    <message>
        <source>Groep #%@ wordt nu opnieuw gevalideerd en exact uitgelezen. Dit bewijsbestand is nog geen afspeelbare BRAW.</source>
        <translation>Gruppe #%@ wird jetzt erneut validiert und exakt ausgelesen. Diese Beweisdatei ist noch kein abspielbares BRAW.</translation>
    </message>
    <message>
        <source>De fysieke extractie kon niet starten: %@</source>
        <translation>Die physische Extraktion konnte nicht starten: %@</translation>
    </message>
    <message>
        <source>Fysieke scanstatus kon niet worden vernieuwd: %@</source>
        <translation>Der Status des physischen Scans konnte nicht aktualisiert werden: %@</translation>
    </message>
    <message>
        <source>Kies eerst de fysieke schijf die je wilt scannen.</source>
        <translation>Wähle zuerst den physischen Datenträger, den du scannen möchtest.</translation>
    </message>
    <message>
        <source>De automatische veiligheidscontrole van de schijf is niet geslaagd.</source>
        <translation>Die automatische Sicherheitsprüfung des Datenträgers ist nicht bestanden.</translation>
    </message>
    <message>
        <source>Controleer de geselecteerde fysieke schijf vlak vóór de scan.</source>
        <translation>Prüfe den ausgewählten physischen Datenträger unmittelbar vor dem Scan.</translation>
    </message>
    <message>
        <source>De fysieke read-only scan is gestart. De schijf blijft ontkoppeld; checkpoint en rapport staan in beveiligde systeemopslag.</source>
        <translation>Der physische Nur-Lese-Scan wurde gestartet. Der Datenträger bleibt ausgehängt; Checkpoint und Bericht liegen im geschützten Systemspeicher.</translation>
    </message>
    <message>
        <source>De fysieke scan kon niet starten: %@</source>
        <translation>Der physische Scan konnte nicht starten: %@</translation>
    </message>
    <message>
        <source>Fysieke scanstatus kon niet worden gelezen: %@</source>
        <translation>Der Status der physischen Scans konnte nicht gelesen werden: %@</translation>
    </message>
    <message>
        <source>Annuleren is mislukt: %@</source>
        <translation>Abbrechen ist fehlgeschlagen: %@</translation>
    </message>
    <message>
        <source>Hervatten is mislukt: %@</source>
        <translation>Fortsetzen ist fehlgeschlagen: %@</translation>
    </message>
    <message>
        <source>De scan is hervat vanaf het brongebonden checkpoint.</source>
        <translation>Der Scan wurde ab dem an die Quelle gebundenen Checkpoint fortgesetzt.</translation>
    </message>
    <message>
        <source>Jobs konden niet worden geladen: %@</source>
        <translation>Jobs konnten nicht geladen werden: %@</translation>
    </message>
    <message>
        <source>Kies eerst een bronbestand.</source>
        <translation>Wähle zuerst eine Quelldatei.</translation>
    </message>
    <message>
        <source>De werkmap is nog niet beschikbaar.</source>
        <translation>Der Arbeitsordner ist noch nicht verfügbar.</translation>
    </message>
    <message>
        <source>Kies eerst de bron voordat je een werkmap kiest.</source>
        <translation>Wähle zuerst die Quelle, bevor du einen Arbeitsordner wählst.</translation>
    </message>
    <message>
        <source>Job %@ is veilig aangemaakt.</source>
        <translation>Job %@ wurde sicher angelegt.</translation>
    </message>
    <message>
        <source>Bestandsmachtiging kon niet worden bewaard: %@</source>
        <translation>Die Dateiberechtigung konnte nicht gespeichert werden: %@</translation>
    </message>
    <message>
        <source>Kies beschadigd BRAW-bestand</source>
        <translation>Beschädigte BRAW-Datei wählen</translation>
    </message>
    <message>
        <source>Kies forensische image</source>
        <translation>Forensisches Image wählen</translation>
    </message>
    <message>
        <source>Kies optionele gezonde BRAW-referentie</source>
        <translation>Optionale intakte BRAW-Referenz wählen</translation>
    </message>
    <message>
        <source>Audio van de gezonde referentie kon niet veilig worden geprofileerd: %@</source>
        <translation>Der Ton der intakten Referenz konnte nicht sicher profiliert werden: %@</translation>
    </message>
    <message>
        <source>Kies bestaande Reelkeep-werkmap</source>
        <translation>Vorhandenen Reelkeep-Arbeitsordner wählen</translation>
    </message>
    <message>
        <source>Werkmapmachtiging kon niet worden bewaard: %@</source>
        <translation>Die Berechtigung für den Arbeitsordner konnte nicht gespeichert werden: %@</translation>
    </message>
    <message>
        <source>Groep %@ is als exact framepakket geëxtraheerd.</source>
        <translation>Gruppe %@ wurde als exaktes Framepaket extrahiert.</translation>
    </message>
    <message>
        <source>Video-only BRAW voor groep %@ is opgebouwd en structureel gevalideerd.</source>
        <translation>Reines Video-BRAW für Gruppe %@ wurde erstellt und strukturell geprüft.</translation>
    </message>
    <message>
        <source>De officiële Blackmagic RAW SDK decodeerde alle gekozen controleframes.</source>
        <translation>Das offizielle Blackmagic RAW SDK hat alle gewählten Prüfframes decodiert.</translation>
    </message>
    <message>
        <source>SDK-validatie is afgerond, maar minimaal één controleframe faalde.</source>
        <translation>Die SDK-Prüfung ist abgeschlossen, aber mindestens ein Prüfframe ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Watermerkpreview met %@ verspreide beelden is klaar.</source>
        <translation>Wasserzeichen-Vorschau mit %@ verteilten Bildern ist fertig.</translation>
    </message>
    <message>
        <source>Diagnoserapport kon niet veilig worden geladen: %@</source>
        <translation>Der Diagnosebericht konnte nicht sicher geladen werden: %@</translation>
    </message>
    <message>
        <source>De nieuwe BRAW is gevalideerd en de watermerkpreview staat klaar.</source>
        <translation>Das neue BRAW ist geprüft und die Wasserzeichen-Vorschau ist fertig.</translation>
    </message>
    <message>
        <source>De nieuwe BRAW is structureel én met de officiële SDK gevalideerd.</source>
        <translation>Das neue BRAW ist strukturell und mit dem offiziellen SDK geprüft.</translation>
    </message>
    <message>
        <source>Minimaal één SDK-controleframe kon niet betrouwbaar worden verwerkt.</source>
        <translation>Mindestens ein SDK-Prüfframe konnte nicht zuverlässig verarbeitet werden.</translation>
    </message>
    <message>
        <source>De nieuwe BRAW wacht op de officiële SDK-eindcontrole.</source>
        <translation>Das neue BRAW wartet auf die abschließende Prüfung mit dem offiziellen SDK.</translation>
    </message>
    <message>
        <source>Gevalideerde frames zijn verzameld; containeropbouw volgt.</source>
        <translation>Geprüfte Frames wurden gesammelt; als Nächstes wird der Container erstellt.</translation>
    </message>
    <message>
        <source>Kies een gevonden videogroep en start het herstel.</source>
        <translation>Wähle eine gefundene Videogruppe und starte die Wiederherstellung.</translation>
    </message>
    <message>
        <source>De scan is niet voltooid.</source>
        <translation>Der Scan wurde nicht abgeschlossen.</translation>
    </message>
    <message>
        <source>Herstel voltooid: de nieuwe BRAW en watermerkpreview staan klaar.</source>
        <translation>Wiederherstellung abgeschlossen: Das neue BRAW und die Wasserzeichen-Vorschau sind fertig.</translation>
    </message>
    <message>
        <source>Fysiek herstel stopte veilig: %@</source>
        <translation>Die physische Wiederherstellung wurde sicher angehalten: %@</translation>
    </message>
    <message>
        <source>De herstelmap is geen bestaande lokale map.</source>
        <translation>Der Wiederherstellungsordner ist kein vorhandener lokaler Ordner.</translation>
    </message>
    <message>
        <source>Groep #%@ is als video-only BRAW opgebouwd, door de officiële SDK gevalideerd en als watermerkpreview klaargezet.</source>
        <translation>Gruppe #%@ wurde als reines Video-BRAW aufgebaut, vom offiziellen SDK validiert und als Vorschau mit Wasserzeichen bereitgestellt.</translation>
    </message>
    <message>
        <source>Onderbroken bij afsluiten. Je kunt het voorbeeld opnieuw proberen; de scan is behouden.</source>
        <translation>Beim Beenden unterbrochen. Du kannst die Vorschau erneut versuchen; der Scan bleibt erhalten.</translation>
    </message>
    <message>
        <source>Vorige herstelpoging onderbroken. De scan en eerdere gecontroleerde uitvoer zijn behouden.</source>
        <translation>Der vorige Wiederherstellungsversuch wurde unterbrochen. Der Scan und bereits geprüfte Ausgaben bleiben erhalten.</translation>
    </message>
    <message>
        <source>Vorige selectie hersteld. Controleer de bestemming en ga verder.</source>
        <translation>Vorige Auswahl wiederhergestellt. Prüfe das Ziel und fahre fort.</translation>
    </message>
    <message>
        <source>De sessie blijft in het geheugen. Sluit de oorspronkelijke bron aan en kies een werkmap op een andere schijf om de voortgang te bewaren. %@</source>
        <translation>Die Sitzung bleibt im Speicher. Schließe die ursprüngliche Quelle an und wähle einen Arbeitsordner auf einem anderen Laufwerk, um den Fortschritt zu sichern. %@</translation>
    </message>
    <message>
        <source>De sessie is groter dan 4 MiB.</source>
        <translation>Die Sitzung ist größer als 4 MiB.</translation>
    </message>
    <message>
        <source>Niet alle vondsten konden worden geladen: %@</source>
        <translation>Nicht alle Funde konnten geladen werden: %@</translation>
    </message>
    <message>
        <source>Er loopt nog een scan, voorbereiding of export. Wacht tot die klaar is of stop die eerst.</source>
        <translation>Es läuft noch ein Scan, eine Vorbereitung oder ein Export. Warte, bis er fertig ist, oder stoppe ihn zuerst.</translation>
    </message>
    <message>
        <source>De systeemhelper kon zijn gegevens niet verwijderen. Kies eerst ‘Systeemhelper bijwerken’ en probeer het opnieuw.</source>
        <translation>Der Systemhelfer konnte seine Daten nicht entfernen. Wähle zuerst ‘Systemhelfer aktualisieren’ und versuche es erneut.</translation>
    </message>
    <message>
        <source>De systeemhelper kon dit niet verwijderen: %@. Verwijder het zo nodig zelf, met beheerdersrechten.</source>
        <translation>Der Systemhelfer konnte dies nicht entfernen: %@. Entferne es bei Bedarf selbst, mit Administratorrechten.</translation>
    </message>
    <message>
        <source>De systeemhelper kon zijn opgeslagen gegevens niet verwijderen. Verwijder ze zo nodig zelf, met beheerdersrechten.</source>
        <translation>Der Systemhelfer konnte seine gespeicherten Daten nicht entfernen. Entferne sie bei Bedarf selbst, mit Administratorrechten.</translation>
    </message>
    <message>
        <source>De systeemhelper staat uit en kon zijn opgeslagen gegevens niet verwijderen: %@. Zet hem aan en probeer het opnieuw, of verwijder het zelf met beheerdersrechten.</source>
        <translation>Der Systemhelfer ist ausgeschaltet und konnte seine gespeicherten Daten nicht entfernen: %@. Schalte ihn ein und versuche es erneut, oder entferne sie selbst mit Administratorrechten.</translation>
    </message>
    <message>
        <source>Niet alles in de gegevensmap kon worden verwijderd: %@.</source>
        <translation>Nicht alles im Datenordner konnte entfernt werden: %@.</translation>
    </message>
    <message>
        <source>Reelkeep kon niet naar de prullenmand. Verwijder %@ met beheerdersrechten of met het pakketbeheer van je systeem.</source>
        <translation>Reelkeep konnte nicht in den Papierkorb verschoben werden. Entferne %@ mit Administratorrechten oder mit der Paketverwaltung deines Systems.</translation>
    </message>
    <message>
        <source>Zoeken naar updates mislukte: de updateserver verwees naar een onveilig of ander adres.</source>
        <translation>Die Suche nach Updates ist fehlgeschlagen: Der Update-Server verwies auf eine unsichere oder andere Adresse.</translation>
    </message>
    <message>
        <source>Zoeken naar updates mislukte: het updatebericht is groter dan toegestaan.</source>
        <translation>Die Suche nach Updates ist fehlgeschlagen: Die Update-Meldung ist größer als erlaubt.</translation>
    </message>
    <message>
        <source>Zoeken naar updates mislukte: de updateserver is niet bereikbaar.</source>
        <translation>Die Suche nach Updates ist fehlgeschlagen: Der Update-Server ist nicht erreichbar.</translation>
    </message>
    <message>
        <source>De download van de update mislukte: de server verwees naar een onveilig of ander adres.</source>
        <translation>Der Download des Updates ist fehlgeschlagen: Der Server verwies auf eine unsichere oder andere Adresse.</translation>
    </message>
    <message>
        <source>De download van de update mislukte: het bestand is niet zo groot als aangekondigd. Er is niets bewaard.</source>
        <translation>Der Download des Updates ist fehlgeschlagen: Die Datei hat nicht die angekündigte Größe. Es wurde nichts gespeichert.</translation>
    </message>
    <message>
        <source>De download van de update mislukte: de controlesom van het bestand klopt niet. Er is niets bewaard.</source>
        <translation>Der Download des Updates ist fehlgeschlagen: Die Prüfsumme der Datei stimmt nicht. Es wurde nichts gespeichert.</translation>
    </message>
    <message>
        <source>De download van de update mislukte: er kon niet in de downloadmap worden geschreven.</source>
        <translation>Der Download des Updates ist fehlgeschlagen: In den Download-Ordner konnte nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>De download van de update mislukte: de server is niet bereikbaar. Er is niets bewaard.</source>
        <translation>Der Download des Updates ist fehlgeschlagen: Der Server ist nicht erreichbar. Es wurde nichts gespeichert.</translation>
    </message>
    <message>
        <source>Video %@: exacte beelden veilig uitlezen…</source>
        <translation>Video %@: exakte Bilder werden sicher ausgelesen…</translation>
    </message>
    <message>
        <source>Video %@: exacte beelden veilig uitlezen… %@</source>
        <translation>Video %@: exakte Bilder werden sicher ausgelesen… %@</translation>
    </message>
    <message>
        <source>Eerder beschikbaar voorbeeld staat niet meer in de cache. Maak het opnieuw met de bewaarde scan.</source>
        <translation>Die zuvor erstellte Vorschau ist nicht mehr im Cache. Erstelle sie mit dem gespeicherten Scan neu.</translation>
    </message>
    <message>
        <source>De controle van de beelden is gestopt.</source>
        <translation>Die Prüfung der Bilder wurde angehalten.</translation>
    </message>
    <message>
        <source>Video %@: alle beelden controleren (%@ van %@)…</source>
        <translation>Video %@: alle Bilder prüfen (%@ von %@)…</translation>
    </message>
    <message>
        <source>Het bestand kon niet worden bewaard omdat de bestandsnaam ongeldig is.</source>
        <translation>Die Datei konnte nicht gesichert werden, da der Dateiname ungültig ist.</translation>
    </message>
    <message>
        <source>Het bestand kon niet worden bewaard.</source>
        <translation>Die Datei konnte nicht gesichert werden.</translation>
    </message>
    <message>
        <source>Voorbeeld kon niet worden gelezen.</source>
        <translation>Die Vorschau konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>STEEKPROEVEN · GEEN DOORLOPENDE VIDEO</source>
        <translation>STICHPROBEN · KEIN DURCHGEHENDES VIDEO</translation>
    </message>
    <message>
        <source>Je keuze kon niet worden bewaard. Controleer de vrije ruimte op deze computer.</source>
        <translation>Deine Auswahl konnte nicht gespeichert werden. Prüfe den freien Speicherplatz auf diesem Computer.</translation>
    </message>
    <message>
        <source>Je eerdere keuze kon niet worden gelezen. Kies de delen die je wilt bewaren opnieuw.</source>
        <translation>Deine frühere Auswahl konnte nicht gelesen werden. Wähle die Teile, die du behalten möchtest, erneut aus.</translation>
    </message>
    <message>
        <source>Dit deel is voorbereid door een eerdere versie van Reelkeep en kan niet worden geëxporteerd. Bereid je beelden opnieuw voor om het te kiezen.</source>
        <translation>Dieser Teil wurde von einer früheren Version von Reelkeep vorbereitet und kann nicht exportiert werden. Bereite deine Aufnahmen erneut vor, um ihn auszuwählen.</translation>
    </message>
    <message>
        <source>Dit deel wordt bijgewerkt door de voorbereiding. Kies het zo meteen opnieuw.</source>
        <translation>Dieser Teil wird gerade von der Vorbereitung aktualisiert. Wähle ihn gleich noch einmal aus.</translation>
    </message>
    <message>
        <source>Je scan is bewaard. Bereid scènes voor vanuit de beeldposities die erin staan.</source>
        <translation>Dein Scan wurde gespeichert. Bereite Szenen aus den darin enthaltenen Bildpositionen vor.</translation>
    </message>
    <message>
        <source>Het voorbereiden is onderbroken. Ga verder om de bewaarde beelden opnieuw te gebruiken.</source>
        <translation>Die Vorbereitung wurde unterbrochen. Mach weiter, um die gespeicherten Bilder wiederzuverwenden.</translation>
    </message>
    <message>
        <source>De voortgang kon niet worden bewaard: %@</source>
        <translation>Der Fortschritt konnte nicht gespeichert werden: %@</translation>
    </message>
    <message>
        <source>Voorbereiden gepauzeerd. Je bewaarde beelden worden opnieuw gebruikt als je verdergaat.</source>
        <translation>Vorbereitung pausiert. Deine gespeicherten Bilder werden wiederverwendet, wenn du weitermachst.</translation>
    </message>
    <message>
        <source>Gepauzeerd: je schijf is niet beschikbaar. Ze is losgekoppeld, of de computer is in slaap gegaan. Het voorbereiden gaat vanzelf verder als de schijf terug is.</source>
        <translation>Pausiert: Dein Laufwerk ist nicht verfügbar. Es wurde getrennt, oder der Computer ist in den Ruhezustand gegangen. Die Vorbereitung geht von selbst weiter, sobald das Laufwerk wieder da ist.</translation>
    </message>
    <message>
        <source>Je keuze kon niet worden bewaard: %@</source>
        <translation>Deine Auswahl konnte nicht gespeichert werden: %@</translation>
    </message>
    <message>
        <source>Beelden ophalen mislukt: %@</source>
        <translation>Bilder konnten nicht geholt werden: %@</translation>
    </message>
    <message>
        <source>De beelden konden niet van de schijf worden gelezen.</source>
        <translation>Die Bilder konnten nicht von der Platte gelesen werden.</translation>
    </message>
    <message>
        <source>Toon beelden</source>
        <translation>Bilder zeigen</translation>
    </message>
    <message>
        <source>Beelden ophalen…</source>
        <translation>Bilder werden geholt…</translation>
    </message>
    <message>
        <source>Veilig lokaal herstel</source>
        <translation>Sichere lokale Wiederherstellung</translation>
    </message>
    <message>
        <source>Je bron blijft ongewijzigd</source>
        <translation>Deine Quelle bleibt unverändert</translation>
    </message>
    <message>
        <source>Beveiligd</source>
        <translation>Geschützt</translation>
    </message>
    <message>
        <source>Audio van gezonde referentie controleren…</source>
        <translation>Audio der intakten Referenz wird geprüft …</translation>
    </message>
    <message>
        <source>Audio-profiel bevestigd: %@ kanalen · %@-bit PCM · %@ Hz</source>
        <translation>Audioprofil bestätigt: %@ Kanäle · %@-Bit-PCM · %@ Hz</translation>
    </message>
    <message>
        <source>Dit bevestigt alleen de referentieparameters. Audio op de beschadigde schijf moet nog apart op eigendom, continuïteit en synchronisatie worden bewezen.</source>
        <translation>Das bestätigt nur die Referenzparameter. Audio auf dem beschädigten Datenträger muss noch gesondert auf Zugehörigkeit, Kontinuität und Synchronität geprüft werden.</translation>
    </message>
    <message>
        <source>Referentie-audio is niet geschikt voor de huidige PCM24-analyse.</source>
        <translation>Das Referenz-Audio ist für die aktuelle PCM24-Analyse nicht geeignet.</translation>
    </message>
    <message>
        <source>Ontkoppeld</source>
        <translation>Ausgehängt</translation>
    </message>
    <message>
        <source>Nog gekoppeld</source>
        <translation>Noch eingehängt</translation>
    </message>
    <message>
        <source>Geselecteerd</source>
        <translation>Ausgewählt</translation>
    </message>
    <message>
        <source>Selecteer deze schijf als bron voor een read-only scan.</source>
        <translation>Diesen Datenträger als Quelle für einen schreibgeschützten Scan auswählen.</translation>
    </message>
    <message>
        <source>vereist</source>
        <translation>erforderlich</translation>
    </message>
    <message>
        <source>Niet geselecteerd</source>
        <translation>Nicht ausgewählt</translation>
    </message>
    <message>
        <source>Kies…</source>
        <translation>Auswählen …</translation>
    </message>
    <message>
        <source>Geen werkmap beschikbaar</source>
        <translation>Kein Arbeitsordner verfügbar</translation>
    </message>
    <message>
        <source>Niet geladen</source>
        <translation>Nicht geladen</translation>
    </message>
    <message>
        <source>Niet geregistreerd</source>
        <translation>Nicht registriert</translation>
    </message>
    <message>
        <source>Ingeschakeld</source>
        <translation>Aktiviert</translation>
    </message>
    <message>
        <source>Goedkeuring vereist</source>
        <translation>Genehmigung erforderlich</translation>
    </message>
    <message>
        <source>Registratie nodig</source>
        <translation>Registrierung nötig</translation>
    </message>
    <message>
        <source>Hulp nodig? Schrijf naar %@</source>
        <translation>Brauchen Sie Hilfe? Schreiben Sie an %@</translation>
    </message>
    <message>
        <source>Instellingen</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Over Reelkeep</source>
        <translation>Über Reelkeep</translation>
    </message>
    <message>
        <source>Reelkeep Help</source>
        <translation>Reelkeep-Hilfe</translation>
    </message>
    <message>
        <source>De resultaten van de scan worden nog geladen. Ga verder met voorbereiden als dat klaar is.</source>
        <translation>Die Ergebnisse des Scans werden noch geladen. Setze die Vorbereitung fort, wenn das abgeschlossen ist.</translation>
    </message>
    <message>
        <source>Niet alle groepen van de scan konden worden geladen. Ga verder met voorbereiden om het opnieuw te proberen; een nieuwe scan is niet nodig.</source>
        <translation>Nicht alle Gruppen des Scans konnten geladen werden. Setze die Vorbereitung fort, um es erneut zu versuchen; ein neuer Scan ist nicht nötig.</translation>
    </message>
    <message>
        <source>Het voorbereiden staat op pauze. Je bewaarde beelden worden weer gebruikt als je verdergaat.</source>
        <translation>Die Vorbereitung ist pausiert. Deine gespeicherten Bilder werden wieder verwendet, wenn du weitermachst.</translation>
    </message>
    <message>
        <source>Je gekozen opnamen zijn voorbereid. Kies meer opnamen, of bereid alle beelden voor.</source>
        <translation>Deine gewählten Aufnahmen sind vorbereitet. Wähle weitere Aufnahmen oder bereite alle Bilder vor.</translation>
    </message>
    <message>
        <source>Er zijn geen afspeelbare delen voorbereid. Je scan is bewaard; bekijk de details hieronder.</source>
        <translation>Es wurden keine abspielbaren Teile vorbereitet. Dein Scan ist gespeichert; sieh dir die Details unten an.</translation>
    </message>
    <message>
        <source>Je delen zijn klaar. Kies de momenten die je wilt bewaren.</source>
        <translation>Deine Teile sind fertig. Wähle die Momente, die du behalten möchtest.</translation>
    </message>
    <message>
        <source>De delen zijn klaar om te bekijken. Sommige opnamen hebben aandacht nodig; zie de details hieronder.</source>
        <translation>Die Teile sind bereit zum Ansehen. Einige Aufnahmen brauchen Aufmerksamkeit; siehe die Details unten.</translation>
    </message>
    <message>
        <source>Opname %@: %@</source>
        <translation>Aufnahme %@: %@</translation>
    </message>
    <message>
        <source>Oude bestandsmachtigingen konden niet worden hersteld; fysieke-schijfdetectie gaat wel door.</source>
        <translation>Frühere Dateiberechtigungen konnten nicht wiederhergestellt werden; die Erkennung physischer Datenträger läuft weiter.</translation>
    </message>
    <message>
        <source>Een eerder gekozen map is nu niet bereikbaar, bijvoorbeeld op een schijf die niet is aangesloten. Tot die er weer is gebruikt Reelkeep de standaardmappen.</source>
        <translation>Ein früher gewählter Ordner ist jetzt nicht erreichbar, zum Beispiel auf einem nicht angeschlossenen Datenträger. Bis er wieder da ist, verwendet Reelkeep die Standardordner.</translation>
    </message>
    <message>
        <source>De standaardwerkmap kon niet worden voorbereid: %@</source>
        <translation>Der Standard-Arbeitsordner konnte nicht vorbereitet werden: %@</translation>
    </message>
    <message>
        <source>De systeemhelper is bijgewerkt. Je bestaande scans blijven bewaard.</source>
        <translation>Der Systemhelfer wurde aktualisiert. Deine bisherigen Scans bleiben erhalten.</translation>
    </message>
    <message>
        <source>Diagnostiek bewaren</source>
        <translation>Diagnose sichern</translation>
    </message>
    <message>
        <source>Deze scan kon niet worden verwijderd: %@</source>
        <translation>Dieser Scan konnte nicht gelöscht werden: %@</translation>
    </message>
    <message>
        <source>Deze scan kon niet worden verwijderd; er wordt nog aan gewerkt.</source>
        <translation>Dieser Scan konnte nicht gelöscht werden; an ihm wird noch gearbeitet.</translation>
    </message>
    <message>
        <source>Scan verwijderd; %@ vrijgemaakt. De schijf zelf is niet gewijzigd.</source>
        <translation>Scan gelöscht; %@ freigegeben. Der Datenträger selbst wurde nicht verändert.</translation>
    </message>
    <message>
        <source>Het voorbeeld kon niet starten. Controleer de bron en de voltooide scan en probeer opnieuw.</source>
        <translation>Die Vorschau konnte nicht starten. Prüfe die Quelle und den abgeschlossenen Scan und versuche es erneut.</translation>
    </message>
    <message>
        <source>De werkmap van Reelkeep is niet beschikbaar.</source>
        <translation>Der Reelkeep-Arbeitsordner ist nicht verfügbar.</translation>
    </message>
    <message>
        <source>Voorbeeld mislukt: %@</source>
        <translation>Vorschau fehlgeschlagen: %@</translation>
    </message>
    <message>
        <source>Voorbeeld geannuleerd.</source>
        <translation>Vorschau abgebrochen.</translation>
    </message>
    <message>
        <source>Video %@: voorbeeld opbouwen met profiel %@…</source>
        <translation>Video %@: Vorschau wird mit Profil %@ aufgebaut…</translation>
    </message>
    <message>
        <source>De opgebouwde BRAW bevat niet exact de gevonden beelden.</source>
        <translation>Die aufgebaute BRAW enthält nicht genau die gefundenen Bilder.</translation>
    </message>
    <message>
        <source>Een deel van de voorbeeldbeelden is beschikbaar. Probeer opnieuw voor de ontbrekende beelden.</source>
        <translation>Ein Teil der Vorschaubilder ist verfügbar. Versuche es erneut für die fehlenden Bilder.</translation>
    </message>
    <message>
        <source>Stoppen is niet bevestigd. De achtergrondopdracht kan nog actief zijn.</source>
        <translation>Das Stoppen wurde nicht bestätigt. Die Hintergrundaufgabe kann noch aktiv sein.</translation>
    </message>
    <message>
        <source>Automatisch voorbeeld overgeslagen om opslag te begrenzen. Je kunt het later zelf starten.</source>
        <translation>Automatische Vorschau übersprungen, um den Speicherplatz zu begrenzen. Sie können sie später selbst starten.</translation>
    </message>
    <message>
        <source>Achtergrondopdracht stoppen…</source>
        <translation>Hintergrundaufgabe wird gestoppt…</translation>
    </message>
    <message>
        <source>Video %@: nieuwe BRAW opbouwen met profiel %@…</source>
        <translation>Video %@: neue BRAW-Datei mit Profil %@ wird erstellt…</translation>
    </message>
    <message>
        <source>%@ van de %@ beelden konden niet volledig worden gedecodeerd. Het controlerapport is bewaard in %@.</source>
        <translation>%@ von %@ Bildern konnten nicht vollständig dekodiert werden. Der Prüfbericht wurde in %@ gespeichert.</translation>
    </message>
    <message>
        <source>Herstel mislukt: %@</source>
        <translation>Wiederherstellung fehlgeschlagen: %@</translation>
    </message>
    <message>
        <source>Video %@: opslaan in %@…</source>
        <translation>Video %@: wird in %@ gespeichert…</translation>
    </message>
    <message>
        <source>Alle %@ beelden gedecodeerd. Zonder audio; timing en kleur komen uit referentieprofiel %@. Beeldinhoud en opnamevolgorde zijn niet bevestigd.</source>
        <translation>Alle %@ Bilder dekodiert. Ohne Ton; Timing und Farbe stammen aus dem Referenzprofil %@. Bildinhalt und Aufnahmereihenfolge sind nicht bestätigt.</translation>
    </message>
    <message>
        <source>Kies eerst minimaal één video of bestand om te herstellen.</source>
        <translation>Wähle zuerst mindestens ein Video oder eine Datei zum Wiederherstellen aus.</translation>
    </message>
    <message>
        <source>Blackmagic RAW is niet herbouwd: %@</source>
        <translation>Blackmagic RAW wurde nicht neu aufgebaut: %@</translation>
    </message>
    <message>
        <source>Je Blackmagic RAW-opnamen worden herbouwd…</source>
        <translation>Deine Blackmagic-RAW-Aufnahmen werden neu aufgebaut…</translation>
    </message>
    <message>
        <source>Controleer je herstelresultaten.</source>
        <translation>Prüfe deine Wiederherstellungsergebnisse.</translation>
    </message>
    <message>
        <source>Er is niets teruggehaald.</source>
        <translation>Es wurde nichts zurückgeholt.</translation>
    </message>
    <message>
        <source>%@ onderdeel is terug.</source>
        <translation>%@ Element ist zurück.</translation>
    </message>
    <message>
        <source>%@ onderdelen zijn terug.</source>
        <translation>%@ Elemente sind zurück.</translation>
    </message>
    <message>
        <source>%@ bestand hersteld en opgeslagen in %@.</source>
        <translation>%@ Datei wiederhergestellt und in %@ gespeichert.</translation>
    </message>
    <message>
        <source>%@ bestanden hersteld en opgeslagen in %@.</source>
        <translation>%@ Dateien wiederhergestellt und in %@ gespeichert.</translation>
    </message>
    <message>
        <source>%@ video hersteld en opgeslagen in %@.</source>
        <translation>%@ Video wiederhergestellt und in %@ gespeichert.</translation>
    </message>
    <message>
        <source>%@ video's hersteld en opgeslagen in %@.</source>
        <translation>%@ Videos wiederhergestellt und in %@ gespeichert.</translation>
    </message>
    <message>
        <source>Herstel gestopt voordat iets werd opgeslagen.</source>
        <translation>Wiederherstellung gestoppt, bevor etwas gespeichert wurde.</translation>
    </message>
    <message>
        <source>Video&apos;s</source>
        <translation>Videos</translation>
    </message>
    <message>
        <source>Foto&apos;s</source>
        <translation>Fotos</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Ton</translation>
    </message>
    <message>
        <source>Documenten</source>
        <translation>Dokumente</translation>
    </message>
    <message>
        <source>Overig</source>
        <translation>Sonstiges</translation>
    </message>
    <message>
        <source>Nog %@. Met “Alles” kies je deze ook.</source>
        <translation>%@ weitere. „Alle“ wählt auch diese.</translation>
    </message>
    <message>
        <source>Toon meer</source>
        <translation>Mehr zeigen</translation>
    </message>
    <message>
        <source>Herbouwd</source>
        <translation>Neu aufgebaut</translation>
    </message>
    <message>
        <source>%@ komt terug</source>
        <translation>%@ kommt zurück</translation>
    </message>
    <message>
        <source>%@ beeld komt terug</source>
        <translation>%@ Bild kommt zurück</translation>
    </message>
    <message>
        <source>%@ beelden komen terug</source>
        <translation>%@ Bilder kommen zurück</translation>
    </message>
    <message>
        <source>Video %@</source>
        <translation>Videodatei %@</translation>
    </message>
    <message>
        <source>Foto %@</source>
        <translation>Fotodatei %@</translation>
    </message>
    <message>
        <source>Geluid %@</source>
        <translation>Ton %@</translation>
    </message>
    <message>
        <source>Document %@</source>
        <translation>Dokument %@</translation>
    </message>
    <message>
        <source>zonder naam gevonden</source>
        <translation>ohne Namen gefunden</translation>
    </message>
    <message>
        <source>Stopping disk activity…</source>
        <translation>Laufwerksaktivität wird gestoppt…</translation>
    </message>
    <message>
        <source>Keeping the disk protected while it ejects…</source>
        <translation>Das Laufwerk bleibt beim Auswerfen geschützt…</translation>
    </message>
    <message>
        <source>Waiting for disk reads to stop…</source>
        <translation>Warten, bis das Lesen des Laufwerks endet…</translation>
    </message>
    <message>
        <source>Ejecting disk…</source>
        <translation>Laufwerk wird ausgeworfen…</translation>
    </message>
    <message>
        <source>Reelkeep kon het uitwerpen niet voorbereiden. De schijf blijft alleen-lezen beschermd; probeer opnieuw.</source>
        <translation>Reelkeep konnte das Auswerfen nicht vorbereiten. Das Laufwerk bleibt schreibgeschützt; versuche es erneut.</translation>
    </message>
    <message>
        <source>De schijf is nog in gebruik. Wacht tot de opdrachten zijn gestopt en probeer uitwerpen opnieuw.</source>
        <translation>Das Laufwerk wird noch verwendet. Warte, bis die Aufgaben beendet sind, und versuche das Auswerfen erneut.</translation>
    </message>
    <message>
        <source>%@ is veilig uitgeworpen. Je kunt de kabel losmaken; je scan en bewaarde voorbeelden blijven behouden. De schijf blijft beschermd en opent de volgende keer weer alleen-lezen.</source>
        <translation>%@ wurde sicher ausgeworfen. Du kannst das Kabel trennen; dein Scan und gespeicherte Vorschauen bleiben erhalten. Das Laufwerk bleibt geschützt und wird beim nächsten Mal wieder schreibgeschützt geöffnet.</translation>
    </message>
    <message>
        <source>%@ is veilig uitgeworpen. Je kunt de kabel losmaken; je scan en bewaarde voorbeelden blijven behouden.</source>
        <translation>%@ wurde sicher ausgeworfen. Du kannst das Kabel trennen; dein Scan und gespeicherte Vorschauen bleiben erhalten.</translation>
    </message>
    <message>
        <source>Gereed</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Bezig met zoeken…</source>
        <translation>Suche läuft…</translation>
    </message>
    <message>
        <source>Voorbereiden…</source>
        <translation>Wird vorbereitet…</translation>
    </message>
    <message>
        <source>Klaar voor read-only scan</source>
        <translation>Bereit für einen Nur-Lese-Scan</translation>
    </message>
    <message>
        <source>Klaar (wordt bij de scan veilig ontkoppeld)</source>
        <translation>Bereit (wird für den Scan sicher ausgehängt)</translation>
    </message>
    <message>
        <source>Controle vereist</source>
        <translation>Prüfung erforderlich</translation>
    </message>
    <message>
        <source>De namen op deze schijf</source>
        <translation>Die Namen auf diesem Laufwerk</translation>
    </message>
    <message>
        <source>konden niet worden gelezen</source>
        <translation>konnten nicht gelesen werden</translation>
    </message>
    <message>
        <source>worden gelezen, ongeveer een minuut</source>
        <translation>werden gelesen, etwa eine Minute</translation>
    </message>
    <message>
        <source>gelezen</source>
        <translation>gelesen</translation>
    </message>
    <message>
        <source>nog niet gelezen</source>
        <translation>noch nicht gelesen</translation>
    </message>
    <message>
        <source>De hele schijf, voor wat zijn naam kwijt is</source>
        <translation>Das ganze Laufwerk, für alles, was seinen Namen verloren hat</translation>
    </message>
    <message>
        <source>%@ van %@</source>
        <translation>%@ von %@</translation>
    </message>
    <message>
        <source>beoordelen wat er gevonden is</source>
        <translation>Gefundenes wird beurteilt</translation>
    </message>
    <message>
        <source>nog ongeveer %@</source>
        <translation>noch etwa %@</translation>
    </message>
    <message>
        <source>gestopt bij %@</source>
        <translation>angehalten bei %@</translation>
    </message>
    <message>
        <source>gestopt</source>
        <translation>angehalten</translation>
    </message>
    <message>
        <source>Bestanden die hun naam kwijt zijn</source>
        <translation>Dateien, die ihren Namen verloren haben</translation>
    </message>
    <message>
        <source>er kon niet naar worden gezocht</source>
        <translation>konnten nicht gesucht werden</translation>
    </message>
    <message>
        <source>%@ gevonden</source>
        <translation>%@ gefunden</translation>
    </message>
    <message>
        <source>begint</source>
        <translation>beginnt</translation>
    </message>
    <message>
        <source>niets gevonden</source>
        <translation>nichts gefunden</translation>
    </message>
    <message>
        <source>nog niet gezocht</source>
        <translation>noch nicht gesucht</translation>
    </message>
    <message>
        <source>nadat de hele schijf is gelezen</source>
        <translation>nachdem das ganze Laufwerk gelesen wurde</translation>
    </message>
    <message>
        <source>Blackmagic RAW-opnamen</source>
        <translation>Blackmagic-RAW-Aufnahmen</translation>
    </message>
    <message>
        <source>%@ kon niet worden klaargemaakt</source>
        <translation>%@ konnte nicht vorbereitet werden</translation>
    </message>
    <message>
        <source>%@ konden niet worden klaargemaakt</source>
        <translation>%@ konnten nicht vorbereitet werden</translation>
    </message>
    <message>
        <source>%@ van %@ klaar</source>
        <translation>%@ von %@ fertig</translation>
    </message>
    <message>
        <source>wacht op je schijf</source>
        <translation>wartet auf dein Laufwerk</translation>
    </message>
    <message>
        <source>een eerste blik op elke opname</source>
        <translation>ein erster Blick auf jede Aufnahme</translation>
    </message>
    <message>
        <source>een eerste blik op %@ opname</source>
        <translation>ein erster Blick auf %@ Aufnahme</translation>
    </message>
    <message>
        <source>een eerste blik op %@ opnamen</source>
        <translation>ein erster Blick auf %@ Aufnahmen</translation>
    </message>
    <message>
        <source>deze: %@ van %@ beeld</source>
        <translation>diese: %@ von %@ Bild</translation>
    </message>
    <message>
        <source>deze: %@ van %@ beelden</source>
        <translation>diese: %@ von %@ Bildern</translation>
    </message>
    <message>
        <source>wacht om te worden klaargemaakt</source>
        <translation>wartet auf die Vorbereitung</translation>
    </message>
    <message>
        <source>Blackmagic RAW · %@ · bewaard zoals je het eerder koos</source>
        <translation>Blackmagic RAW · %@ · so gespeichert, wie du es früher gewählt hast</translation>
    </message>
    <message>
        <source>Blackmagic RAW · %@ · zonder naam gevonden</source>
        <translation>Blackmagic RAW · %@ · ohne Namen gefunden</translation>
    </message>
    <message>
        <source>Opname %@</source>
        <translation>Aufnahme %@</translation>
    </message>
    <message>
        <source>ongeveer %@</source>
        <translation>etwa %@</translation>
    </message>
    <message>
        <source>Wordt klaargemaakt</source>
        <translation>Wird vorbereitet</translation>
    </message>
    <message>
        <source>Wordt klaargemaakt · %@%%</source>
        <translation>Wird vorbereitet · %@%%</translation>
    </message>
    <message>
        <source>Wacht op zijn beurt</source>
        <translation>Wartet, bis sie an der Reihe ist</translation>
    </message>
    <message>
        <source>Scannerselectie</source>
        <translation>Scannerauswahl</translation>
    </message>
    <message>
        <source>Geschikt</source>
        <translation>Geeignet</translation>
    </message>
    <message>
        <source>Alleen bewijs</source>
        <translation>Nur Beweis</translation>
    </message>
    <message>
        <source>%@ bestand is precies zo gekopieerd als het op de schijf stond, en gecontroleerd tegen wat er is gelezen.</source>
        <translation>%@ Datei wurde genau so kopiert, wie sie auf dem Datenträger lag, und mit dem Gelesenen abgeglichen.</translation>
    </message>
    <message>
        <source>%@ bestanden zijn precies zo gekopieerd als ze op de schijf stonden, en gecontroleerd tegen wat er is gelezen.</source>
        <translation>%@ Dateien wurden genau so kopiert, wie sie auf dem Datenträger lagen, und mit dem Gelesenen abgeglichen.</translation>
    </message>
    <message>
        <source>%@ van %@ bestand is precies zo gekopieerd als het op de schijf stond.</source>
        <translation>%@ von %@ Datei wurde genau so kopiert, wie sie auf dem Datenträger lag.</translation>
    </message>
    <message>
        <source>%@ van %@ bestanden zijn precies zo gekopieerd als ze op de schijf stonden.</source>
        <translation>%@ von %@ Dateien wurden genau so kopiert, wie sie auf dem Datenträger lagen.</translation>
    </message>
    <message>
        <source>BRAW-bestand</source>
        <translation>BRAW-Datei</translation>
    </message>
    <message>
        <source>Schijfimage</source>
        <translation>Festplattenabbild</translation>
    </message>
    <message>
        <source>Fysieke schijf</source>
        <translation>Physischer Datenträger</translation>
    </message>
    <message>
        <source>Beschadigd BRAW-bestand</source>
        <translation>Beschädigte BRAW-Datei</translation>
    </message>
    <message>
        <source>Forensische schijfimage</source>
        <translation>Forensisches Festplattenabbild</translation>
    </message>
    <message>
        <source>De systeemhelper kan de gekozen schijf ontkoppelen en een hervatbare read-only sectorscan uitvoeren. Rapport en checkpoint blijven in afgeschermde systeemopslag.</source>
        <translation>Der Systemhelfer kann den gewählten Datenträger aushängen und einen fortsetzbaren, schreibgeschützten Sektorscan ausführen. Bericht und Prüfpunkt bleiben im geschützten Systemspeicher.</translation>
    </message>
    <message>
        <source>Een forensische image werkt volledig binnen de veilige app-sandbox.</source>
        <translation>Ein forensisches Abbild liest Reelkeep selbst, ohne den Systemhelfer.</translation>
    </message>
    <message>
        <source>Video %@: intacte video %@ controleren…</source>
        <translation>Video %@: intaktes Video %@ wird geprüft…</translation>
    </message>
    <message>
        <source>Kies een map op een gezonde schijf met een intacte video van dezelfde camera en instellingen.</source>
        <translation>Wähle einen Ordner auf einem intakten Datenträger mit einem intakten Video derselben Kamera und Einstellungen.</translation>
    </message>
    <message>
        <source>Reelkeep gebruikt de opnamen in %@ bij het herbouwen. Haal je opnamen opnieuw terug.</source>
        <translation>Reelkeep verwendet die Aufnahmen in %@ beim Wiederherstellen. Stelle deine Aufnahmen erneut wieder her.</translation>
    </message>
    <message>
        <source>In deze map staat geen hele opname die Reelkeep kan gebruiken. Kies een map met een opname van dezelfde camera, gemaakt met dezelfde instellingen.</source>
        <translation>Dieser Ordner enthält keine vollständige Aufnahme, die Reelkeep verwenden kann. Wähle einen Ordner mit einer Aufnahme derselben Kamera, die mit denselben Einstellungen gemacht wurde.</translation>
    </message>
    <message>
        <source>Intacte video&apos;s van dezelfde camera zoeken…</source>
        <translation>Intakte Videos derselben Kamera werden gesucht…</translation>
    </message>
    <message>
        <source>Video %@: officiële SDK-controle van beeld %@…</source>
        <translation>Video %@: offizielle SDK-Prüfung von Bild %@…</translation>
    </message>
    <message>
        <source>Beeld %@ kon niet worden gedecodeerd.</source>
        <translation>Bild %@ konnte nicht dekodiert werden.</translation>
    </message>
    <message>
        <source>Er kon geen venster worden geopend om een map of bestand te kiezen.</source>
        <translation>Es konnte kein Fenster zum Auswählen eines Ordners oder einer Datei geöffnet werden.</translation>
    </message>
    <message>
        <source>Reelkeep kon zichzelf niet naar %@ kopiëren. Laat een beheerder het daar als root installeren en open het vanaf daar.</source>
        <translation>Reelkeep konnte sich nicht nach %@ kopieren. Lass es von einem Administrator dort als root installieren und öffne es von dort.</translation>
    </message>
    <message>
        <source>De systeemhelper kon niet worden afgemeld (%@). Laat een beheerder hem afmelden: als root in een terminal dovrin-helper-registration unregister uitvoeren, uit de map Contents/Library/LaunchServices van Reelkeep.</source>
        <translation>Der Systemhelfer konnte nicht abgemeldet werden (%@). Lass ihn von einem Administrator abmelden: als root in einem Terminal dovrin-helper-registration unregister ausführen, aus dem Ordner Contents/Library/LaunchServices von Reelkeep.</translation>
    </message>
    <message>
        <source>Op deze computer ontbreekt pkexec, waarmee Reelkeep om het wachtwoord van een beheerder vraagt. Laat een beheerder daarom dit commando als root uitvoeren in een terminal en kies daarna ‘Controleer opnieuw’:</source>
        <translation>Auf diesem Computer fehlt pkexec, mit dem Reelkeep nach dem Passwort eines Administrators fragt. Lass deshalb einen Administrator diesen Befehl als root in einem Terminal ausführen und wähle danach „Erneut prüfen“:</translation>
    </message>
    <message>
        <source>Een beheerder kan de systeemhelper ook zelf registreren: voer dit commando als root uit in een terminal en kies daarna ‘Controleer opnieuw’:</source>
        <translation>Ein Administrator kann den Systemhelfer auch selbst registrieren: Führe diesen Befehl als root in einem Terminal aus und wähle danach „Erneut prüfen“:</translation>
    </message>
    <message>
        <source>Commando voor de beheerder</source>
        <translation>Befehl für den Administrator</translation>
    </message>
    <message>
        <source>Kopieer commando</source>
        <translation>Befehl kopieren</translation>
    </message>
    <message>
        <source>Sluit je schijf nog niet aan. Zonder systeemhelper koppelt Linux hem gewoon aan en kan het erop schrijven. Is hij al aangesloten, laat hem dan zitten en gebruik hem niet.</source>
        <translation>Schließe deinen Datenträger noch nicht an. Ohne Systemhelfer hängt Linux ihn einfach ein und kann darauf schreiben. Ist er schon angeschlossen, lass ihn stecken und benutze ihn nicht.</translation>
    </message>
    <message>
        <source>Sluit je schijf pas nu aan. Schijven die je nu aansluit opent Reelkeep alleen-lezen, zodat Linux er niets op schrijft.</source>
        <translation>Schließe deinen Datenträger jetzt an. Datenträger, die du jetzt anschließt, öffnet Reelkeep schreibgeschützt, sodass Linux nichts darauf schreibt.</translation>
    </message>
    <message>
        <source>De standaardmap van Reelkeep op deze computer</source>
        <translation>Der Standardordner von Reelkeep auf diesem Computer</translation>
    </message>
    <message>
        <source>Linux laat de systeemhelper de schijf nog niet rechtstreeks lezen: systemd schermt zijn dienst af van schijven. Laat een beheerder dat opheffen en probeer de scan opnieuw.</source>
        <translation>Linux lässt den Systemhelfer den Datenträger noch nicht direkt lesen: systemd schirmt seinen Dienst von Datenträgern ab. Lass das von einem Administrator aufheben und versuche den Scan erneut.</translation>
    </message>
    <message>
        <source>Deze build van Reelkeep registreert de systeemhelper niet zelf: dat is bij het bouwen uitgezet. De systeemhelper is wel meegeleverd; een beheerder kan hem registreren met het commando dat Reelkeep toont.</source>
        <translation>Dieser Build von Reelkeep registriert den Systemhelfer nicht selbst: Das wurde beim Bauen abgeschaltet. Der Systemhelfer ist enthalten; ein Administrator kann ihn mit dem Befehl registrieren, den Reelkeep anzeigt.</translation>
    </message>
    <message>
        <source>Engineering-build: niet geschikt voor distributie. De systeemhelper is geregistreerd via een ontwikkelaarsinstelling.</source>
        <translation>Engineering-Build: nicht für die Verteilung geeignet. Der Systemhelfer wurde über eine Entwicklereinstellung registriert.</translation>
    </message>
    <message>
        <source>De systeemhelper is geregistreerd, maar systemd heeft hem nog niet aangezet. Kies ‘Zet systeemhelper aan’.</source>
        <translation>Der Systemhelfer ist registriert, aber systemd hat ihn noch nicht eingeschaltet. Wähle „Systemhelfer einschalten“.</translation>
    </message>
    <message>
        <source>De fysieke scan kan pas starten nadat de beperkte systeemhelper actief is en via zijn socket gecontroleerd is.</source>
        <translation>Der physische Scan kann erst starten, wenn der eingeschränkte Systemhelfer läuft und über seinen Socket geprüft wurde.</translation>
    </message>
    <message>
        <source>De systeemhelper staat klaar, maar systemd heeft hem nog niet aangezet. Zet hem aan met het wachtwoord van een beheerder (pkexec) en druk daarna opnieuw op Scan.</source>
        <translation>Der Systemhelfer ist bereit, aber systemd hat ihn noch nicht eingeschaltet. Schalte ihn mit dem Passwort eines Administrators (pkexec) ein und drücke danach erneut auf Scannen.</translation>
    </message>
    <message>
        <source>systemd heeft de bijgewerkte systeemhelper nog niet aangezet. Kies ‘Zet systeemhelper aan’. Je bestaande scans blijven bewaard.</source>
        <translation>systemd hat den aktualisierten Systemhelfer noch nicht eingeschaltet. Wähle „Systemhelfer einschalten“. Deine bisherigen Scans bleiben erhalten.</translation>
    </message>
    <message>
        <source>Kon niet worden klaargemaakt</source>
        <translation>Konnte nicht vorbereitet werden</translation>
    </message>
    <message>
        <source>Niets afspeelbaars gevonden</source>
        <translation>Nichts Abspielbares gefunden</translation>
    </message>
    <message>
        <source>Geen enkel beeld van deze opname kon worden gedecodeerd.</source>
        <translation>Kein einziges Bild dieser Aufnahme konnte dekodiert werden.</translation>
    </message>
    <message>
        <source>De beelden van deze opname vormen geen deel dat afspeelt.</source>
        <translation>Die Bilder dieser Aufnahme ergeben keinen abspielbaren Teil.</translation>
    </message>
    <message>
        <source>Er is te weinig vrije ruimte in de beveiligde opslag van de systeemhelper op de systeemschijf van deze computer. Maak daar ruimte vrij en probeer opnieuw.</source>
        <translation>Im geschützten Speicher des Systemhelfers auf der Systemfestplatte dieses Computers ist zu wenig Platz frei. Schaffe dort Platz und versuche es erneut.</translation>
    </message>
    <message>
        <source>Scène %@</source>
        <translation>Szene %@</translation>
    </message>
    <message>
        <source>Opname %@ · deel %@</source>
        <translation>Aufnahme %@ · Teil %@</translation>
    </message>
    <message>
        <source>Reelkeep kon de uitgelezen beelden niet controleren: het bestand dat de systeemhelper heeft klaargezet ontbreekt of is onleesbaar. De bron is niet gewijzigd.</source>
        <translation>Reelkeep konnte die ausgelesenen Bilder nicht prüfen: Die Datei, die der Systemhelfer bereitgestellt hat, fehlt oder ist unlesbar. Die Quelle wurde nicht verändert.</translation>
    </message>
    <message>
        <source>nog minder dan een minuut</source>
        <translation>noch weniger als eine Minute</translation>
    </message>
    <message>
        <source>De bestandsbeheerder kon niet worden geopend.</source>
        <translation>Die Dateiverwaltung konnte nicht geöffnet werden.</translation>
    </message>
</context>
<context>
    <name>app::AppModel</name>
    <message>
        <source>Schijfdetectie is nog niet uitgevoerd.</source>
        <translation>Die Laufwerkserkennung wurde noch nicht ausgeführt.</translation>
    </message>
</context>
<context>
    <name>app::AutomaticRestoreSteps</name>
    <message>
        <source>videoframes verzamelen</source>
        <translation>Videoframes sammeln</translation>
    </message>
    <message>
        <source>BRAW-container opbouwen</source>
        <translation>BRAW-Container aufbauen</translation>
    </message>
    <message>
        <source>officiële SDK-validatie</source>
        <translation>offizielle SDK-Validierung</translation>
    </message>
    <message>
        <source>watermerkpreview maken</source>
        <translation>Vorschau mit Wasserzeichen erstellen</translation>
    </message>
</context>
<context>
    <name>app::BlackmagicRuntime</name>
    <message>
        <source>%@ of %@</source>
        <translation>%@ oder %@</translation>
    </message>
    <message>
        <source>Op deze schijf staan Blackmagic RAW-opnamen. Om die te tonen en te herbouwen heeft Reelkeep de gratis software ‘Blackmagic RAW %@’ van Blackmagic Design nodig (versie %@). De kopie die in DaVinci Resolve zit, telt niet mee. Installeer het van de supportpagina van Blackmagic Design en kies daarna Controleer opnieuw. Alle andere bestanden werken zonder.</source>
        <translation>Auf diesem Datenträger befinden sich Blackmagic RAW-Aufnahmen. Um sie anzuzeigen und neu aufzubauen, benötigt Reelkeep die kostenlose Software ‘Blackmagic RAW %@’ von Blackmagic Design (Version %@). Die Kopie in DaVinci Resolve zählt nicht. Installiere sie von der Support-Seite von Blackmagic Design und wähle danach Erneut prüfen. Alle anderen Dateien funktionieren ohne sie.</translation>
    </message>
    <message>
        <source>Op deze schijf staan Blackmagic RAW-opnamen. Op deze Mac staat Blackmagic RAW %@; Reelkeep werkt met versie %@. Installeer een van die versies van de supportpagina van Blackmagic Design, waar elke versie onder haar eigen naam staat, en kies daarna Controleer opnieuw. Alle andere bestanden werken zonder.</source>
        <translation>Auf diesem Datenträger befinden sich Blackmagic RAW-Aufnahmen. Auf diesem Computer ist Blackmagic RAW %@ installiert; Reelkeep arbeitet mit Version %@. Installiere eine dieser Versionen von der Support-Seite von Blackmagic Design, wo jede Version unter ihrem eigenen Namen steht, und wähle danach Erneut prüfen. Alle anderen Dateien funktionieren ohne sie.</translation>
    </message>
    <message>
        <source>Op Linux zoekt Reelkeep het in de map %@. Die map en alles erin moeten van root zijn en voor niemand anders te wijzigen.</source>
        <translation>Unter Linux sucht Reelkeep sie im Ordner %@. Dieser Ordner und alles darin müssen root gehören und dürfen von niemand anderem änderbar sein.</translation>
    </message>
</context>
<context>
    <name>app::BlackmagicRuntimeBanner</name>
    <message>
        <source>Blackmagic RAW installeren</source>
        <translation>Blackmagic RAW installieren</translation>
    </message>
    <message>
        <source>Open de supportpagina van Blackmagic Design</source>
        <translation>Support-Seite von Blackmagic Design öffnen</translation>
    </message>
    <message>
        <source>Controleer opnieuw</source>
        <translation>Erneut prüfen</translation>
    </message>
</context>
<context>
    <name>app::BrawSoundTally</name>
    <message>
        <source>Het geluid is mee teruggekomen.</source>
        <translation>Der Ton ist mit zurückgekommen.</translation>
    </message>
    <message>
        <source>%@ ervan heeft het geluid teruggekregen.</source>
        <translation>%@ davon hat den Ton zurückbekommen.</translation>
    </message>
    <message>
        <source>%@ ervan hebben het geluid teruggekregen.</source>
        <translation>%@ davon haben den Ton zurückbekommen.</translation>
    </message>
    <message>
        <source>Waar het geluid verloren ging, is het stil.</source>
        <translation>Wo der Ton verloren ging, ist es still.</translation>
    </message>
    <message>
        <source>In %@ ervan is het geluid stil waar het verloren ging.</source>
        <translation>In %@ davon ist der Ton still, wo er verloren ging.</translation>
    </message>
    <message>
        <source>Alleen beeld: het geluid kon niet worden teruggehaald.</source>
        <translation>Nur Bild: Der Ton konnte nicht wiederhergestellt werden.</translation>
    </message>
    <message>
        <source>Alleen beeld: van geen van deze opnamen kon het geluid worden teruggehaald.</source>
        <translation>Nur Bild: Bei keiner dieser Aufnahmen konnte der Ton wiederhergestellt werden.</translation>
    </message>
    <message>
        <source>%@ ervan bevat alleen beeld: het geluid kon niet worden teruggehaald.</source>
        <translation>%@ davon enthält nur Bild: Der Ton konnte nicht wiederhergestellt werden.</translation>
    </message>
    <message>
        <source>%@ ervan bevatten alleen beeld: het geluid kon niet worden teruggehaald.</source>
        <translation>%@ davon enthalten nur Bild: Der Ton konnte nicht wiederhergestellt werden.</translation>
    </message>
</context>
<context>
    <name>app::CameraRecordingFormat</name>
    <message>
        <source>ARRIRAW-beeld</source>
        <translation>ARRIRAW-Bild</translation>
    </message>
    <message>
        <source>ARRIRAW HDE-beeld</source>
        <translation>ARRIRAW-HDE-Bild</translation>
    </message>
    <message>
        <source>MXF-video</source>
        <translation>MXF-Video</translation>
    </message>
    <message>
        <source>QuickTime-video</source>
        <translation>QuickTime-Video</translation>
    </message>
    <message>
        <source>MP4-video</source>
        <translation>MP4-Video</translation>
    </message>
    <message>
        <source>Videobestand</source>
        <translation>Videodatei</translation>
    </message>
</context>
<context>
    <name>app::CarvedFileEntry</name>
    <message>
        <source>Volledig bereik gevonden</source>
        <translation>Vollständiger Bereich gefunden</translation>
    </message>
    <message>
        <source>Beelden zonder bestandsbegin · wordt bij export opgebouwd</source>
        <translation>Bilder ohne Dateianfang · wird beim Export aufgebaut</translation>
    </message>
    <message>
        <source>Onvolledig bereik · wordt bij export opgebouwd</source>
        <translation>Unvollständiger Bereich · wird beim Export aufgebaut</translation>
    </message>
    <message>
        <source>Onvolledig bereik</source>
        <translation>Unvollständiger Bereich</translation>
    </message>
</context>
<context>
    <name>app::CatalogFileEntry</name>
    <message>
        <source>Niet uitleesbaar</source>
        <translation>Nicht lesbar</translation>
    </message>
    <message>
        <source>Verwijderd · de plek hoort nu bij een bestand dat nog op de schijf staat</source>
        <translation>Gelöscht · der Platz gehört jetzt zu einer Datei, die noch auf dem Datenträger ist</translation>
    </message>
    <message>
        <source>Verwijderd · beschadigd, wordt bij export opgebouwd</source>
        <translation>Gelöscht · beschädigt, wird beim Export aufgebaut</translation>
    </message>
    <message>
        <source>Op de schijf · beschadigd, wordt bij export opgebouwd</source>
        <translation>Auf dem Datenträger · beschädigt, wird beim Export aufgebaut</translation>
    </message>
    <message>
        <source>Verwijderd</source>
        <translation>Gelöscht</translation>
    </message>
    <message>
        <source>Verwijderd · structuur intact</source>
        <translation>Gelöscht · Struktur intakt</translation>
    </message>
    <message>
        <source>Verwijderd · lege index</source>
        <translation>Gelöscht · leerer Index</translation>
    </message>
    <message>
        <source>Verwijderd · index onvolledig</source>
        <translation>Gelöscht · Index unvollständig</translation>
    </message>
    <message>
        <source>Verwijderd · beschadigd of overschreven</source>
        <translation>Gelöscht · beschädigt oder überschrieben</translation>
    </message>
    <message>
        <source>Staat nog op de schijf</source>
        <translation>Noch auf dem Datenträger</translation>
    </message>
    <message>
        <source>Op de schijf · index compleet</source>
        <translation>Auf dem Datenträger · Index vollständig</translation>
    </message>
    <message>
        <source>Op de schijf · lege index, opent niet</source>
        <translation>Auf dem Datenträger · leerer Index, öffnet nicht</translation>
    </message>
    <message>
        <source>Op de schijf · index onvolledig</source>
        <translation>Auf dem Datenträger · Index unvollständig</translation>
    </message>
    <message>
        <source>Op de schijf · beschadigd</source>
        <translation>Auf dem Datenträger · beschädigt</translation>
    </message>
</context>
<context>
    <name>app::ConnectionAdvice</name>
    <message>
        <source>Deze schijf geeft niet twee keer hetzelfde: van %@ stukjes die twee keer gelezen zijn, kwamen er %@ anders terug. Een kaart die het begeeft of een slechte kaartlezer, hub of kabel doet dit, en wat je nu terughaalt kan fouten bevatten die niet in je opnamen zitten. Probeer een andere kaartlezer, poort of kabel en zoek opnieuw. Blijft het zo, breng de kaart dan naar een datarecoverylab.</source>
        <translation>Dieses Laufwerk liefert nicht zweimal dasselbe: Von %@ Blöcken, die zweimal gelesen wurden, kamen %@ anders zurück. Das verursacht eine versagende Karte oder ein schlechtes Kartenlesegerät, ein schlechter Hub oder ein schlechtes Kabel, und was Sie jetzt wiederherstellen, kann Fehler enthalten, die nicht in Ihren Aufnahmen stehen. Versuchen Sie ein anderes Kartenlesegerät, einen anderen Anschluss oder ein anderes Kabel und suchen Sie erneut. Bleibt es so, bringen Sie die Karte zu einem Datenrettungslabor.</translation>
    </message>
    <message>
        <source>Trage verbinding: deze schijf zit op %@, en daarover gaat hoogstens ongeveer %@ per seconde. De hele schijf lezen duurt minstens %@. Een zwakke of oude kabel, een hub of een trage poort doet dit: met een andere kabel of poort kan het vele malen sneller.</source>
        <translation>Langsame Verbindung: Dieses Laufwerk hängt an %@, und darüber gehen höchstens etwa %@ pro Sekunde. Das ganze Laufwerk zu lesen dauert mindestens %@. Das verursacht ein schwaches oder altes Kabel, ein Hub oder ein langsamer Anschluss: Mit einem anderen Kabel oder Anschluss kann es um ein Vielfaches schneller gehen.</translation>
    </message>
    <message>
        <source>De verbinding met deze schijf viel %@ keer weg. Dat doet een zwakke kabel of een losse stekker. Gebruik een andere kabel of poort voordat je verdergaat.</source>
        <translation>Die Verbindung zu diesem Laufwerk ist %@-mal abgebrochen. Das verursacht ein schwaches Kabel oder ein lockerer Stecker. Verwenden Sie ein anderes Kabel oder einen anderen Anschluss, bevor Sie fortfahren.</translation>
    </message>
    <message>
        <source>Er is al %@ bijna niets gelezen. Misschien werkt de schijf aan een beschadigde plek, of is de kabel of poort zwak. Duurt dit voort, stop dan, probeer een andere kabel of poort en ga verder.</source>
        <translation>Seit %@ wurde fast nichts gelesen. Vielleicht arbeitet das Laufwerk an einer beschädigten Stelle, oder das Kabel oder der Anschluss ist schwach. Hält das an, brechen Sie ab, versuchen Sie ein anderes Kabel oder einen anderen Anschluss und fahren Sie dann fort.</translation>
    </message>
    <message>
        <source>Het lezen gaat heel langzaam: %@ per seconde of minder. Dat kan aan de schijf of kaart zelf liggen, of aan een zwakke kabel, kaartlezer of poort. Blijft het zo traag, stop dan, probeer een andere kabel of poort en ga verder.</source>
        <translation>Das Lesen geht sehr langsam: %@ pro Sekunde oder weniger. Das kann am Laufwerk oder an der Karte selbst liegen oder an einem schwachen Kabel, Kartenlesegerät oder Anschluss. Bleibt es so langsam, brechen Sie ab, versuchen Sie ein anderes Kabel oder einen anderen Anschluss und fahren Sie dann fort.</translation>
    </message>
    <message>
        <source>Trage verbinding: deze schijf zit op %@, en daarover gaat hoogstens ongeveer %@ per seconde. Een zwakke of oude kabel, een hub of een trage poort doet dit: met een andere kabel of poort kan het vele malen sneller.</source>
        <translation>Langsame Verbindung: Dieses Laufwerk hängt an %@, und darüber gehen höchstens etwa %@ pro Sekunde. Das verursacht ein schwaches oder altes Kabel, ein Hub oder ein langsamer Anschluss: Mit einem anderen Kabel oder Anschluss kann es um ein Vielfaches schneller gehen.</translation>
    </message>
    <message>
        <source>Er is even bijna niets gelezen. Misschien werkt de schijf aan een beschadigde plek, of is de kabel of poort zwak. Duurt dit voort, stop dan, probeer een andere kabel of poort en ga verder.</source>
        <translation>Einen Moment lang wurde fast nichts gelesen. Vielleicht arbeitet das Laufwerk an einer beschädigten Stelle, oder das Kabel oder der Anschluss ist schwach. Hält das an, brechen Sie ab, versuchen Sie ein anderes Kabel oder einen anderen Anschluss und fahren Sie dann fort.</translation>
    </message>
    <message>
        <source>Er is al een tijd bijna niets gelezen. Misschien werkt de schijf aan een beschadigde plek, of is de kabel of poort zwak. Duurt dit voort, stop dan, probeer een andere kabel of poort en ga verder.</source>
        <translation>Seit einer Weile wurde fast nichts gelesen. Vielleicht arbeitet das Laufwerk an einer beschädigten Stelle, oder das Kabel oder der Anschluss ist schwach. Hält das an, brechen Sie ab, versuchen Sie ein anderes Kabel oder einen anderen Anschluss und fahren Sie dann fort.</translation>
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
        <translation>Über Reelkeep</translation>
    </message>
    <message>
        <source>Zoek naar updates…</source>
        <translation>Nach Updates suchen…</translation>
    </message>
    <message>
        <source>Instellingen…</source>
        <translation>Einstellungen…</translation>
    </message>
    <message>
        <source>Reelkeep afsluiten</source>
        <translation>Reelkeep beenden</translation>
    </message>
    <message>
        <source>Archief</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Nieuw venster</source>
        <translation>Neues Fenster</translation>
    </message>
    <message>
        <source>Nieuwe diagnose</source>
        <translation>Neue Diagnose</translation>
    </message>
    <message>
        <source>Vernieuw jobs</source>
        <translation>Jobs aktualisieren</translation>
    </message>
    <message>
        <source>Geavanceerde weergave</source>
        <translation>Erweiterte Ansicht</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Reelkeep Help</source>
        <translation>Reelkeep-Hilfe</translation>
    </message>
    <message>
        <source>Meer menu’s</source>
        <translation>Weitere Menüs</translation>
    </message>
</context>
<context>
    <name>app::EngineClientError</name>
    <message>
        <source>De engine-manifest ontbreekt: %@</source>
        <translation>Das Engine-Manifest fehlt: %@</translation>
    </message>
    <message>
        <source>De engine-manifest is ongeldig: %@</source>
        <translation>Das Engine-Manifest ist ungültig: %@</translation>
    </message>
    <message>
        <source>De engine-hash wijkt af (verwacht %@, gevonden %@).</source>
        <translation>Der Engine-Hash weicht ab (erwartet %@, gefunden %@).</translation>
    </message>
    <message>
        <source>De SDK-helper-hash wijkt af (verwacht %@, gevonden %@).</source>
        <translation>Der SDK-Helper-Hash weicht ab (erwartet %@, gefunden %@).</translation>
    </message>
    <message>
        <source>De rapport-hash wijkt af (verwacht %@, gevonden %@).</source>
        <translation>Der Bericht-Hash weicht ab (erwartet %@, gefunden %@).</translation>
    </message>
    <message>
        <source>Engine-opdracht mislukt (status %@): %@</source>
        <translation>Engine-Befehl fehlgeschlagen (Status %@): %@</translation>
    </message>
    <message>
        <source>Reelkeep kon een eigen tussenresultaat niet lezen. Probeer het opnieuw. Lukt het weer niet, exporteer dan de diagnostiek en stuur die naar support.</source>
        <translation>Reelkeep konnte ein eigenes Zwischenergebnis nicht lesen. Versuchen Sie es erneut. Schlägt es wieder fehl, exportieren Sie die Diagnose und senden Sie sie an den Support.</translation>
    </message>
    <message>
        <source>De gecontroleerde dovrin-engine is niet gevonden. Bouw eerst de release-engine.</source>
        <translation>Die geprüfte dovrin-Engine wurde nicht gefunden. Erstellen Sie zuerst die Release-Engine.</translation>
    </message>
    <message>
        <source>De gecontroleerde Blackmagic RAW SDK-helper is niet gevonden.</source>
        <translation>Der geprüfte Blackmagic RAW SDK-Helper wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>De engine gaf meer JSON-uitvoer dan de GUI veilig accepteert.</source>
        <translation>Die Engine lieferte mehr JSON-Ausgabe, als die Oberfläche sicher annehmen kann.</translation>
    </message>
    <message>
        <source>Deze job draait al vanuit de applicatie.</source>
        <translation>Dieser Job läuft bereits aus der Anwendung.</translation>
    </message>
</context>
<context>
    <name>app::FullDiskAccessCard</name>
    <message>
        <source>Werkt het daarna nog niet?</source>
        <translation>Funktioniert es danach immer noch nicht?</translation>
    </message>
    <message>
        <source>Herstart systeemhelper</source>
        <translation>Systemhelfer neu starten</translation>
    </message>
    <message>
        <source>Dit heb ik gedaan</source>
        <translation>Das habe ich erledigt</translation>
    </message>
    <message>
        <source>In de map die de eerste knop toont, zet een beheerder in de aanvulling op com.dovrin.privileged-helper.service PrivateDevices=no en DeviceAllow=block-* r, of haalt hij DevicePolicy=closed of strict weg, en voert hij daarna als root systemctl daemon-reload uit. De systeemhelper is DovrinPrivilegedHelper in Contents/Library/LaunchServices van Reelkeep; dovrin leest de schijf. Verplaats niets uit Reelkeep naar een andere map.</source>
        <translation>In dem Ordner, den die erste Schaltfläche zeigt, setzt ein Administrator in der Ergänzung zu com.dovrin.privileged-helper.service PrivateDevices=no und DeviceAllow=block-* r oder entfernt DevicePolicy=closed oder strict und führt danach als root systemctl daemon-reload aus. Der Systemhelfer ist DovrinPrivilegedHelper in Contents/Library/LaunchServices von Reelkeep; dovrin liest den Datenträger. Verschiebe nichts aus Reelkeep in einen anderen Ordner.</translation>
    </message>
    <message>
        <source>Laatste stap: toegang tot schijven</source>
        <translation>Letzter Schritt: Zugriff auf Datenträger</translation>
    </message>
    <message>
        <source>Linux laat de systeemhelper je schijf nog niet rechtstreeks lezen: systemd schermt zijn dienst af van schijven. Laat een beheerder dat opheffen en zoek daarna opnieuw.</source>
        <translation>Linux lässt den Systemhelfer deinen Datenträger noch nicht direkt lesen: systemd schirmt seinen Dienst von Datenträgern ab. Lass das von einem Administrator aufheben und suche danach erneut.</translation>
    </message>
    <message>
        <source>Nog één stap: de systeemhelper leest je schijf als root, maar systemd kan zijn dienst van schijven afschermen. Reelkeep kijkt of de dienst schijven mag lezen. Dit scherm gaat vanzelf verder zodra het is gelukt.</source>
        <translation>Noch ein Schritt: Der Systemhelfer liest deinen Datenträger als root, aber systemd kann seinen Dienst von Datenträgern abschirmen. Reelkeep prüft, ob der Dienst Datenträger lesen darf. Dieser Bildschirm geht von selbst weiter, sobald es klappt.</translation>
    </message>
    <message>
        <source>Reelkeep ziet de wijziging vanzelf; opnieuw openen is niet nodig. Daarna kun je zoeken.</source>
        <translation>Reelkeep bemerkt die Änderung von selbst; neu öffnen ist nicht nötig. Danach kannst du suchen.</translation>
    </message>
    <message>
        <source>Toegang tot schijven nodig</source>
        <translation>Zugriff auf Datenträger nötig</translation>
    </message>
    <message>
        <source>Toon Reelkeep in bestandsbeheer</source>
        <translation>Reelkeep in der Dateiverwaltung zeigen</translation>
    </message>
    <message>
        <source>Toon de instellingen van de systeemhelper</source>
        <translation>Einstellungen des Systemhelfers zeigen</translation>
    </message>
    <message>
        <source>Zoek daarna opnieuw; Reelkeep hoeft daarvoor niet opnieuw te starten.</source>
        <translation>Suche danach erneut; Reelkeep muss dafür nicht neu starten.</translation>
    </message>
</context>
<context>
    <name>app::HelperClientFailure</name>
    <message>
        <source>De systeemhelper gaf een antwoord dat Reelkeep niet kan lezen. Start Reelkeep opnieuw.</source>
        <translation>Der Systemhelfer gab eine Antwort, die Reelkeep nicht lesen kann. Starte Reelkeep neu.</translation>
    </message>
</context>
<context>
    <name>app::HelperReadinessBanner</name>
    <message>
        <source>Eerst: de systeemhelper installeren</source>
        <translation>Zuerst: den Systemhelfer installieren</translation>
    </message>
    <message>
        <source>Installeer systeemhelper</source>
        <translation>Systemhelfer installieren</translation>
    </message>
    <message>
        <source>Deze build staat geen helperregistratie toe.</source>
        <translation>Dieser Build erlaubt keine Registrierung des Helfers.</translation>
    </message>
    <message>
        <source>Systeemhelper bijwerken</source>
        <translation>Systemhelfer aktualisieren</translation>
    </message>
    <message>
        <source>Deze app en de actieve systeemhelper horen niet bij elkaar. Werk de helper bij voordat je verdergaat. Je scans en herstelbestanden blijven bewaard.</source>
        <translation>Diese App und der laufende Systemhelfer gehören nicht zusammen. Aktualisieren Sie den Helfer, bevor Sie fortfahren. Ihre Scans und wiederhergestellten Dateien bleiben erhalten.</translation>
    </message>
    <message>
        <source>De systeemhelper antwoordt niet zoals deze versie verwacht. Is Reelkeep net bijgewerkt of verplaatst, kies dan ‘Werk systeemhelper bij’. Heb je hem net toegestaan, dan gaat dit scherm vanzelf verder.</source>
        <translation>Der Systemhelfer antwortet nicht so, wie diese Version es erwartet. Wurde Reelkeep gerade aktualisiert oder verschoben, wählen Sie ‘Systemhelfer aktualisieren’. Haben Sie ihn gerade erlaubt, geht dieser Bildschirm von selbst weiter.</translation>
    </message>
    <message>
        <source>Werk systeemhelper bij</source>
        <translation>Systemhelfer aktualisieren</translation>
    </message>
    <message>
        <source>Controleer opnieuw</source>
        <translation>Erneut prüfen</translation>
    </message>
    <message>
        <source>Toestemming nodig</source>
        <translation>Erlaubnis nötig</translation>
    </message>
    <message>
        <source>Wachten op je toestemming…</source>
        <translation>Warten auf Ihre Erlaubnis…</translation>
    </message>
    <message>
        <source>De systeemhelper is nog niet beschikbaar.</source>
        <translation>Der Systemhelfer ist noch nicht verfügbar.</translation>
    </message>
    <message>
        <source>De systeemhelper staat op zijn plek, maar systemd heeft hem nog niet aangezet. Zet hem aan; pkexec vraagt daarbij om het wachtwoord van een beheerder. Dit scherm gaat vanzelf verder zodra dat is gebeurd.</source>
        <translation>Der Systemhelfer ist an seinem Platz, aber systemd hat ihn noch nicht eingeschaltet. Schalte ihn ein; pkexec fragt dabei nach dem Passwort eines Administrators. Dieser Bildschirm geht von selbst weiter, sobald das geschehen ist.</translation>
    </message>
    <message>
        <source>Installeer Reelkeep eerst op zijn vaste plek</source>
        <translation>Installiere Reelkeep zuerst an seinem festen Ort</translation>
    </message>
    <message>
        <source>Installeer en open opnieuw</source>
        <translation>Installieren und neu öffnen</translation>
    </message>
    <message>
        <source>Reelkeep draait nu vanaf een plek die niet alleen een beheerder kan wijzigen, of vanaf een andere schijf. systemd start de systeemhelper als root, dus vanaf daar kan hij niet worden geïnstalleerd of bijgewerkt. Reelkeep kan zichzelf naar %@ kopiëren, met het wachtwoord van een beheerder (pkexec), en daar opnieuw openen.</source>
        <translation>Reelkeep läuft gerade von einem Ort, den nicht nur ein Administrator ändern kann, oder von einem anderen Datenträger. systemd startet den Systemhelfer als root, daher kann er von dort nicht installiert oder aktualisiert werden. Reelkeep kann sich mit dem Passwort eines Administrators (pkexec) nach %@ kopieren und dort neu öffnen.</translation>
    </message>
    <message>
        <source>Reelkeep heeft een systeemhelper nodig om je schijf alleen-lezen te openen en rechtstreeks te lezen. Reelkeep registreert hem bij systemd, dat hem als root start wanneer Reelkeep hem nodig heeft; pkexec vraagt daarvoor om het wachtwoord van een beheerder. Doe dit voordat je de schijf aansluit: tot de helper werkt, koppelt Linux een aangesloten schijf gewoon aan en kan het erop schrijven.</source>
        <translation>Reelkeep braucht einen Systemhelfer, um deinen Datenträger schreibgeschützt zu öffnen und direkt zu lesen. Reelkeep registriert ihn bei systemd, das ihn als root startet, wann immer Reelkeep ihn braucht; pkexec fragt dafür nach dem Passwort eines Administrators. Mach das, bevor du den Datenträger anschließt: Bis der Helfer funktioniert, hängt Linux einen angeschlossenen Datenträger einfach ein und kann darauf schreiben.</translation>
    </message>
    <message>
        <source>Zet systeemhelper aan</source>
        <translation>Systemhelfer einschalten</translation>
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
        <translation>Aufnahmen von Karten und Datenträgern wiederherstellen</translation>
    </message>
    <message>
        <source>Kies een schijf of schijfkopie om te beginnen.</source>
        <translation>Wählen Sie einen Datenträger oder ein Datenträgerabbild, um zu beginnen.</translation>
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
        <translation>Dauer unbekannt</translation>
    </message>
    <message>
        <source>minder dan een minuut</source>
        <translation>weniger als eine Minute</translation>
    </message>
    <message>
        <source>%@ min</source>
        <translation>%@ Min.</translation>
    </message>
    <message>
        <source>%@ u %@ min</source>
        <translation>%@ Std. %@ Min.</translation>
    </message>
    <message>
        <source>Gevonden beelden controleren</source>
        <translation>Gefundene Bilder werden geprüft</translation>
    </message>
    <message>
        <source>Gecontroleerde beelden aan de frames koppelen</source>
        <translation>Geprüfte Bilder werden den Frames zugeordnet</translation>
    </message>
    <message>
        <source>Bewaarde gegevens controleren en ontbrekende beelden zoeken</source>
        <translation>Gespeicherte Daten werden geprüft und fehlende Bilder gesucht</translation>
    </message>
    <message>
        <source>Controleren of de schijf twee keer hetzelfde geeft</source>
        <translation>Prüfen, ob der Datenträger zweimal dasselbe liefert</translation>
    </message>
    <message>
        <source>Schijf lezen en bestanden zoeken</source>
        <translation>Datenträger wird gelesen und nach Dateien durchsucht</translation>
    </message>
    <message>
        <source>Doorgang 1 van 2: beelden zoeken</source>
        <translation>Durchgang 1 von 2: Bilder suchen</translation>
    </message>
    <message>
        <source>Doorgang 2 van 2: hele schijf controleren</source>
        <translation>Durchgang 2 von 2: gesamten Datenträger prüfen</translation>
    </message>
    <message>
        <source>Gevonden beelden groeperen</source>
        <translation>Gefundene Bilder werden gruppiert</translation>
    </message>
    <message>
        <source>Voorbereiden…</source>
        <translation>Wird vorbereitet…</translation>
    </message>
    <message>
        <source>Annuleren…</source>
        <translation>Wird abgebrochen…</translation>
    </message>
</context>
<context>
    <name>app::PrivilegedHelperClientError</name>
    <message>
        <source>De systeemhelperinterface kon niet worden geopend.</source>
        <translation>Die Schnittstelle des Systemhelfers konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>De systeemhelper gaf geen veilig statuscontract terug.</source>
        <translation>Der Systemhelfer hat keinen sicheren Statusvertrag zurückgegeben.</translation>
    </message>
    <message>
        <source>De systeemhelper hoort bij een andere appversie. Werk de systeemhelper bij om veilig verder te gaan. Bestaande scans blijven behouden.</source>
        <translation>Der Systemhelfer gehört zu einer anderen App-Version. Aktualisieren Sie den Systemhelfer, um sicher fortzufahren. Vorhandene Scans bleiben erhalten.</translation>
    </message>
    <message>
        <source>De systeemhelper kon de uitsluitend-lezen apparaatopening niet bewijzen.</source>
        <translation>Der Systemhelfer konnte nicht nachweisen, dass das Gerät schreibgeschützt geöffnet wurde.</translation>
    </message>
    <message>
        <source>De systeemhelper gaf geen veilig fysiek-scanjobcontract terug.</source>
        <translation>Der Systemhelfer hat keinen sicheren Vertrag für den physischen Scanauftrag zurückgegeben.</translation>
    </message>
    <message>
        <source>De systeemhelper gaf geen veilig fysiek-extractiecontract terug.</source>
        <translation>Der Systemhelfer hat keinen sicheren Vertrag für die physische Extraktion zurückgegeben.</translation>
    </message>
    <message>
        <source>De systeemhelper antwoordde niet binnen 30 seconden.</source>
        <translation>Der Systemhelfer hat nicht innerhalb von 30 Sekunden geantwortet.</translation>
    </message>
    <message>
        <source>De systeemhelper is niet bereikbaar. Controleer of Reelkeep volledig is geïnstalleerd en probeer opnieuw.</source>
        <translation>Der Systemhelfer ist nicht erreichbar. Prüfe, ob Reelkeep vollständig installiert ist, und versuche es erneut.</translation>
    </message>
    <message>
        <source>De systeemhelper weigert deze app verder te bedienen. Start Reelkeep opnieuw.</source>
        <translation>Der Systemhelfer bedient diese App nicht mehr. Starte Reelkeep neu.</translation>
    </message>
    <message>
        <source>De systeemhelper gaf een antwoord dat Reelkeep niet kan lezen. Start Reelkeep opnieuw.</source>
        <translation>Der Systemhelfer gab eine Antwort, die Reelkeep nicht lesen kann. Starte Reelkeep neu.</translation>
    </message>
</context>
<context>
    <name>app::PrivilegedHelperRegistrationError</name>
    <message>
        <source>De systeemhelper wordt niet geregistreerd: Reelkeep staat op een plek die niet alleen door de beheerder te wijzigen is (%@). Installeer Reelkeep als beheerder en start het vanaf daar.</source>
        <translation>Der Systemhelfer wird nicht registriert: Reelkeep liegt an einem Ort, den nicht nur der Administrator ändern kann (%@). Installieren Sie Reelkeep als Administrator und starten Sie es von dort.</translation>
    </message>
    <message>
        <source>Registratie van de systeemhelper mislukt: %@</source>
        <translation>Registrierung des Systemhelfers fehlgeschlagen: %@</translation>
    </message>
</context>
<context>
    <name>app::ReelkeepDiagnostic</name>
    <message>
        <source>Technische details</source>
        <translation>Technische Details</translation>
    </message>
    <message>
        <source>Kopieer details</source>
        <translation>Details kopieren</translation>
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
        <translation>Die gespeicherte Analyse passt nicht zu diesen Daten. Die früheren Ergebnisse wurden behalten.</translation>
    </message>
</context>
<context>
    <name>app::SourceDisconnected</name>
    <message>
        <source>Sluit de oorspronkelijke schijf opnieuw aan.</source>
        <translation>Schließe das ursprüngliche Laufwerk wieder an.</translation>
    </message>
</context>
<context>
    <name>app::UninstallSection</name>
    <message>
        <source>Reelkeep verwijderen</source>
        <translation>Reelkeep entfernen</translation>
    </message>
    <message>
        <source>Verwijdert de systeemhelper, de alleen-lezen bescherming van je herstelschijven en wat de helper op deze computer bewaart. Bestanden die je hebt geëxporteerd en je werkmap blijven staan.</source>
        <translation>Entfernt den Systemhelfer, den Schreibschutz deiner Wiederherstellungsdatenträger und was der Helfer auf diesem Computer gespeichert hat. Exportierte Dateien und dein Arbeitsordner bleiben erhalten.</translation>
    </message>
    <message>
        <source>Verwijder ook mijn voorbereide fragmenten, selecties en instellingen</source>
        <translation>Auch meine vorbereiteten Fragmente, Auswahlen und Einstellungen entfernen</translation>
    </message>
    <message>
        <source>Verwijder van deze computer…</source>
        <translation>Von diesem Computer entfernen…</translation>
    </message>
    <message>
        <source>Er loopt nog een scan, voorbereiding of export. Wacht tot die klaar is of stop die eerst.</source>
        <translation>Es läuft noch ein Scan, eine Vorbereitung oder ein Export. Warte, bis er fertig ist, oder stoppe ihn zuerst.</translation>
    </message>
    <message>
        <source>Reelkeep van deze computer verwijderen?</source>
        <translation>Reelkeep von diesem Computer entfernen?</translation>
    </message>
    <message>
        <source>Herstelschijven worden daarna niet meer alleen-lezen aangekoppeld. Scans op deze computer zijn daarna weg; de schijven zelf blijven ongewijzigd.</source>
        <translation>Wiederherstellungsdatenträger werden danach nicht mehr schreibgeschützt eingebunden. Scans auf diesem Computer sind danach weg; die Datenträger selbst bleiben unverändert.</translation>
    </message>
    <message>
        <source>Verwijder</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Annuleer</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>De systeemonderdelen zijn verwijderd.</source>
        <translation>Die Systemkomponenten wurden entfernt.</translation>
    </message>
    <message>
        <source>Verplaats Reelkeep naar de prullenmand en sluit af</source>
        <translation>Reelkeep in den Papierkorb verschieben und beenden</translation>
    </message>
</context>
<context>
    <name>app::OriginalFileExport</name>
    <message>
        <source>%@ gekopieerde opname heeft een lege beeldenlijst en gaat zo niet open. De inhoud is ongewijzigd gekopieerd. Biedt de lijst aan om haar te herbouwen, kies haar daar dan opnieuw.</source>
        <translation>%@ kopierte Aufnahme hat eine leere Bildliste und lässt sich so nicht öffnen. Ihr Inhalt wurde unverändert kopiert. Bietet die Liste an, sie neu aufzubauen, wähle sie dort erneut.</translation>
    </message>
    <message>
        <source>%@ gekopieerde opnamen hebben een lege beeldenlijst en gaan zo niet open. De inhoud is ongewijzigd gekopieerd. Biedt de lijst aan om ze te herbouwen, kies ze daar dan opnieuw.</source>
        <translation>%@ kopierte Aufnahmen haben eine leere Bildliste und lassen sich so nicht öffnen. Ihr Inhalt wurde unverändert kopiert. Bietet die Liste an, sie neu aufzubauen, wähle sie dort erneut.</translation>
    </message>
    <message>
        <source>%@ gekopieerde opname staat maar voor een deel in haar beeldenlijst. Ze gaat misschien open, maar wat na het laatste beeld in die lijst komt, wordt niet afgespeeld.</source>
        <translation>%@ kopierte Aufnahme steht nur zum Teil in ihrer Bildliste. Sie öffnet sich vielleicht, aber was nach dem letzten Bild dieser Liste kommt, wird nicht abgespielt.</translation>
    </message>
    <message>
        <source>%@ gekopieerde opnamen staan maar voor een deel in hun beeldenlijst. Ze gaan misschien open, maar wat na het laatste beeld in die lijst komt, wordt niet afgespeeld.</source>
        <translation>%@ kopierte Aufnahmen stehen nur zum Teil in ihrer Bildliste. Sie öffnen sich vielleicht, aber was nach dem letzten Bild dieser Liste kommt, wird nicht abgespielt.</translation>
    </message>
    <message>
        <source>%@ herbouwd beeld</source>
        <translation>%@ neu aufgebautes Bild</translation>
    </message>
    <message>
        <source>%@ herbouwde beelden</source>
        <translation>%@ neu aufgebaute Bilder</translation>
    </message>
    <message>
        <source>%@ beschadigde ProRes-opname is beeld voor beeld herbouwd en naast de kopie bewaard als "(rebuilt).mov": %@, waarvan %@ hersteld met delen van het beeld ernaast en %@ ontbrekend en getoond als het beeld ervoor.</source>
        <translation>%@ beschädigte ProRes-Aufnahme wurde Bild für Bild neu aufgebaut und neben der Kopie als "(rebuilt).mov" gespeichert: %@, davon %@ mit Teilen des Nachbarbildes repariert und %@ fehlend und als das Bild davor gezeigt.</translation>
    </message>
    <message>
        <source>%@ beschadigde ProRes-opname is beeld voor beeld herbouwd en naast de kopie bewaard als "(rebuilt).mov": %@, waarvan %@ hersteld met delen van de beelden ernaast en %@ ontbrekend en getoond als het beeld ervoor.</source>
        <translation>%@ beschädigte ProRes-Aufnahme wurde Bild für Bild neu aufgebaut und neben der Kopie als "(rebuilt).mov" gespeichert: %@, davon %@ mit Teilen der Nachbarbilder repariert und %@ fehlend und als das Bild davor gezeigt.</translation>
    </message>
    <message>
        <source>%@ beschadigde ProRes-opnamen zijn beeld voor beeld herbouwd en naast hun kopieën bewaard als "(rebuilt).mov": %@, waarvan %@ hersteld met delen van het beeld ernaast en %@ ontbrekend en getoond als het beeld ervoor.</source>
        <translation>%@ beschädigte ProRes-Aufnahmen wurden Bild für Bild neu aufgebaut und neben ihren Kopien als "(rebuilt).mov" gespeichert: %@, davon %@ mit Teilen des Nachbarbildes repariert und %@ fehlend und als das Bild davor gezeigt.</translation>
    </message>
    <message>
        <source>%@ beschadigde ProRes-opnamen zijn beeld voor beeld herbouwd en naast hun kopieën bewaard als "(rebuilt).mov": %@, waarvan %@ hersteld met delen van de beelden ernaast en %@ ontbrekend en getoond als het beeld ervoor.</source>
        <translation>%@ beschädigte ProRes-Aufnahmen wurden Bild für Bild neu aufgebaut und neben ihren Kopien als "(rebuilt).mov" gespeichert: %@, davon %@ mit Teilen der Nachbarbilder repariert und %@ fehlend und als das Bild davor gezeigt.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname heeft het geluid behouden zoals het is opgenomen.</source>
        <translation>%@ neu aufgebaute Aufnahme hat ihren Ton so behalten, wie er aufgenommen wurde.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen hebben het geluid behouden zoals het is opgenomen.</source>
        <translation>%@ neu aufgebaute Aufnahmen haben ihren Ton so behalten, wie er aufgenommen wurde.</translation>
    </message>
    <message>
        <source>Het geluid is stil waar het in het verloren deel lag.</source>
        <translation>Der Ton ist still, wo er im verlorenen Teil lag.</translation>
    </message>
    <message>
        <source>In %@ ervan is het geluid stil waar het in het verloren deel lag.</source>
        <translation>In %@ davon ist der Ton still, wo er im verlorenen Teil lag.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname bevat alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opname was dat niet zo, of ze had geen geluid.</source>
        <translation>%@ neu aufgebaute Aufnahme enthält nur Bild. Ton bleibt erhalten, wenn die eigene Bildliste der Aufnahme erhalten blieb oder die Datei selbst sagt, wo der Ton liegt, wie es eine MXF-Datei tut; bei dieser Aufnahme war das nicht so, oder sie hatte keinen Ton.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen bevatten alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opnamen was dat niet zo, of ze hadden geen geluid.</source>
        <translation>%@ neu aufgebaute Aufnahmen enthalten nur Bild. Ton bleibt erhalten, wenn die eigene Bildliste der Aufnahme erhalten blieb oder die Datei selbst sagt, wo der Ton liegt, wie es eine MXF-Datei tut; bei diesen Aufnahmen war das nicht so, oder sie hatten keinen Ton.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname zegt niet met welke beeldsnelheid ze is opgenomen en staat op 25 beelden per seconde. Stel de juiste snelheid in je montagesoftware in als ze te snel of te langzaam afspeelt.</source>
        <translation>%@ neu aufgebaute Aufnahme sagt nicht, mit welcher Bildrate sie aufgenommen wurde, und steht auf 25 Bildern pro Sekunde. Stelle die richtige Rate in deiner Schnittsoftware ein, wenn sie zu schnell oder zu langsam abspielt.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen zeggen niet met welke beeldsnelheid ze zijn opgenomen en staan op 25 beelden per seconde. Stel de juiste snelheid in je montagesoftware in als ze te snel of te langzaam afspelen.</source>
        <translation>%@ neu aufgebaute Aufnahmen sagen nicht, mit welcher Bildrate sie aufgenommen wurden, und stehen auf 25 Bildern pro Sekunde. Stelle die richtige Rate in deiner Schnittsoftware ein, wenn sie zu schnell oder zu langsam abspielen.</translation>
    </message>
    <message>
        <source>%@ beschadigde H.264-, H.265- of MPEG-2-opname is herbouwd en naast de kopie bewaard als "(rebuilt).mov": %@ beeld precies zoals opgenomen bewaard.</source>
        <translation>%@ beschädigte H.264-, H.265- oder MPEG-2-Aufnahme wurde neu aufgebaut und neben der Kopie als "(rebuilt).mov" gespeichert: %@ Bild genau wie aufgenommen erhalten.</translation>
    </message>
    <message>
        <source>%@ beschadigde H.264-, H.265- of MPEG-2-opname is herbouwd en naast de kopie bewaard als "(rebuilt).mov": %@ beelden precies zoals opgenomen bewaard.</source>
        <translation>%@ beschädigte H.264-, H.265- oder MPEG-2-Aufnahme wurde neu aufgebaut und neben der Kopie als "(rebuilt).mov" gespeichert: %@ Bilder genau wie aufgenommen erhalten.</translation>
    </message>
    <message>
        <source>%@ beschadigde H.264-, H.265- of MPEG-2-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).mov": %@ beeld precies zoals opgenomen bewaard.</source>
        <translation>%@ beschädigte H.264-, H.265- oder MPEG-2-Aufnahmen wurden neu aufgebaut und neben ihren Kopien als "(rebuilt).mov" gespeichert: %@ Bild genau wie aufgenommen erhalten.</translation>
    </message>
    <message>
        <source>%@ beschadigde H.264-, H.265- of MPEG-2-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).mov": %@ beelden precies zoals opgenomen bewaard.</source>
        <translation>%@ beschädigte H.264-, H.265- oder MPEG-2-Aufnahmen wurden neu aufgebaut und neben ihren Kopien als "(rebuilt).mov" gespeichert: %@ Bilder genau wie aufgenommen erhalten.</translation>
    </message>
    <message>
        <source>%@ beeld kon niet worden bewaard (beschadigd, ontbrekend of gebouwd op een beeld dat dat is): het beeld ervoor blijft zo lang staan.</source>
        <translation>%@ Bild konnte nicht erhalten werden (beschädigt, fehlend oder auf einem solchen Bild aufgebaut): das Bild davor bleibt so lange stehen.</translation>
    </message>
    <message>
        <source>%@ beelden konden niet worden bewaard (beschadigd, ontbrekend of gebouwd op een beeld dat dat is): het beeld ervoor blijft zo lang staan.</source>
        <translation>%@ Bilder konnten nicht erhalten werden (beschädigt, fehlend oder auf einem solchen Bild aufgebaut): das Bild davor bleibt so lange stehen.</translation>
    </message>
    <message>
        <source>Ze heeft het geluid behouden zoals het is opgenomen.</source>
        <translation>Sie hat ihren Ton so behalten, wie er aufgenommen wurde.</translation>
    </message>
    <message>
        <source>%@ ervan heeft het geluid behouden zoals het is opgenomen.</source>
        <translation>%@ davon hat ihren Ton so behalten, wie er aufgenommen wurde.</translation>
    </message>
    <message>
        <source>%@ ervan hebben het geluid behouden zoals het is opgenomen.</source>
        <translation>%@ davon haben ihren Ton so behalten, wie er aufgenommen wurde.</translation>
    </message>
    <message>
        <source>In %@ is het geluid stil waar het in het verloren deel lag.</source>
        <translation>In %@ ist der Ton still, wo er im verlorenen Teil lag.</translation>
    </message>
    <message>
        <source>%@ ervan bevat alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opname was dat niet zo, of ze had geen geluid.</source>
        <translation>%@ davon enthält nur Bild. Ton bleibt erhalten, wenn die eigene Bildliste der Aufnahme erhalten blieb oder die Datei selbst sagt, wo der Ton liegt, wie es eine MXF-Datei tut; bei dieser Aufnahme war das nicht so, oder sie hatte keinen Ton.</translation>
    </message>
    <message>
        <source>%@ ervan bevatten alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opnamen was dat niet zo, of ze hadden geen geluid.</source>
        <translation>%@ davon enthalten nur Bild. Ton bleibt erhalten, wenn die eigene Bildliste der Aufnahme erhalten blieb oder die Datei selbst sagt, wo der Ton liegt, wie es eine MXF-Datei tut; bei diesen Aufnahmen war das nicht so, oder sie hatten keinen Ton.</translation>
    </message>
    <message>
        <source>%@ opname is niet herbouwd: wat nodig is om de beelden te lezen, staat er niet meer in. Een camera bewaart dat in de lijst met beelden van de opname, of in het eerste beeld. Exporteer de opname samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw.</source>
        <translation>%@ Aufnahme wurde nicht neu aufgebaut: was zum Lesen der Bilder nötig ist, steht nicht mehr darin. Eine Kamera bewahrt das in der Bildliste der Aufnahme oder im ersten Bild auf. Exportiere die Aufnahme zusammen mit einer ganzen Aufnahme derselben Kamera mit denselben Einstellungen, oder wähle einen Ordner mit einer solchen Aufnahme über ‘Ganze Aufnahme derselben Kamera wählen…’ im Menü neben dem Datenträger, und exportiere erneut.</translation>
    </message>
    <message>
        <source>%@ opnamen zijn niet herbouwd: wat nodig is om hun beelden te lezen, staat er niet meer in. Een camera bewaart dat in de lijst met beelden van de opname, of in het eerste beeld. Exporteer ze samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw.</source>
        <translation>%@ Aufnahmen wurden nicht neu aufgebaut: was zum Lesen ihrer Bilder nötig ist, steht nicht mehr darin. Eine Kamera bewahrt das in der Bildliste der Aufnahme oder im ersten Bild auf. Exportiere sie zusammen mit einer ganzen Aufnahme derselben Kamera mit denselben Einstellungen, oder wähle einen Ordner mit einer solchen Aufnahme über ‘Ganze Aufnahme derselben Kamera wählen…’ im Menü neben dem Datenträger, und exportiere erneut.</translation>
    </message>
    <message>
        <source>%@ beschadigde RED-opname is herbouwd en naast de kopie bewaard als "(rebuilt).R3D": %@ beeld precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet.</source>
        <translation>%@ beschädigte RED-Aufnahme wurde neu aufgebaut und neben der Kopie als "(rebuilt).R3D" gespeichert: %@ Bild genau wie aufgenommen erhalten, in einer Datei, die so abgeschlossen ist, wie die Kamera es tut.</translation>
    </message>
    <message>
        <source>%@ beschadigde RED-opname is herbouwd en naast de kopie bewaard als "(rebuilt).R3D": %@ beelden precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet.</source>
        <translation>%@ beschädigte RED-Aufnahme wurde neu aufgebaut und neben der Kopie als "(rebuilt).R3D" gespeichert: %@ Bilder genau wie aufgenommen erhalten, in einer Datei, die so abgeschlossen ist, wie die Kamera es tut.</translation>
    </message>
    <message>
        <source>%@ beschadigde RED-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).R3D": %@ beeld precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet.</source>
        <translation>%@ beschädigte RED-Aufnahmen wurden neu aufgebaut und neben ihren Kopien als "(rebuilt).R3D" gespeichert: %@ Bild genau wie aufgenommen erhalten, in einer Datei, die so abgeschlossen ist, wie die Kamera es tut.</translation>
    </message>
    <message>
        <source>%@ beschadigde RED-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).R3D": %@ beelden precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet.</source>
        <translation>%@ beschädigte RED-Aufnahmen wurden neu aufgebaut und neben ihren Kopien als "(rebuilt).R3D" gespeichert: %@ Bilder genau wie aufgenommen erhalten, in Dateien, die so abgeschlossen sind, wie die Kamera es tut.</translation>
    </message>
    <message>
        <source>%@ beeld kon niet worden bewaard (beschadigd of ontbrekend) en is weggelaten: de opname is daar zoveel korter.</source>
        <translation>%@ Bild konnte nicht erhalten werden (beschädigt oder fehlend) und wurde weggelassen: die Aufnahme ist dort um so viel kürzer.</translation>
    </message>
    <message>
        <source>%@ beelden konden niet worden bewaard (beschadigd of ontbrekend) en zijn weggelaten: de opname is daar zoveel korter.</source>
        <translation>%@ Bilder konnten nicht erhalten werden (beschädigt oder fehlend) und wurden weggelassen: die Aufnahme ist dort um so viel kürzer.</translation>
    </message>
    <message>
        <source>Open een herbouwd bestand los in je montagesoftware.</source>
        <translation>Öffne eine neu aufgebaute Datei einzeln in deiner Schnittsoftware.</translation>
    </message>
    <message>
        <source>%@ beschadigde Canon RAW-opname is herbouwd en naast de kopie bewaard als "(rebuilt).CRM": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ beschädigte Canon-RAW-Aufnahme wurde neu aufgebaut und neben der Kopie als "(rebuilt).CRM" gespeichert: %@ Bild genau wie aufgenommen erhalten, mit seinem Ton, Timecode und Kameradaten, und einer Bildliste, die sagt, was die Datei enthält.</translation>
    </message>
    <message>
        <source>%@ beschadigde Canon RAW-opname is herbouwd en naast de kopie bewaard als "(rebuilt).CRM": %@ beelden precies zoals opgenomen bewaard, met hun geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ beschädigte Canon-RAW-Aufnahme wurde neu aufgebaut und neben der Kopie als "(rebuilt).CRM" gespeichert: %@ Bilder genau wie aufgenommen erhalten, mit ihrem Ton, Timecode und Kameradaten, und einer Bildliste, die sagt, was die Datei enthält.</translation>
    </message>
    <message>
        <source>%@ beschadigde Canon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).CRM": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ beschädigte Canon-RAW-Aufnahmen wurden neu aufgebaut und neben ihren Kopien als "(rebuilt).CRM" gespeichert: %@ Bild genau wie aufgenommen erhalten, mit seinem Ton, Timecode und Kameradaten, und einer Bildliste, die sagt, was die Datei enthält.</translation>
    </message>
    <message>
        <source>%@ beschadigde Canon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).CRM": %@ beelden precies zoals opgenomen bewaard, met hun geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ beschädigte Canon-RAW-Aufnahmen wurden neu aufgebaut und neben ihren Kopien als "(rebuilt).CRM" gespeichert: %@ Bilder genau wie aufgenommen erhalten, mit ihrem Ton, Timecode und Kameradaten, und einer Bildliste, die sagt, was die Datei enthält.</translation>
    </message>
    <message>
        <source>%@ beeld kon niet worden bewaard: een beeld naast beelden die wel bewaard konden worden, wordt getoond als het beeld ervoor, en een deel van de opname dat helemaal weg is, is weggelaten.</source>
        <translation>%@ Bild konnte nicht erhalten werden: ein Bild neben Bildern, die erhalten werden konnten, wird als das Bild davor gezeigt, und ein ganz verlorener Teil der Aufnahme wurde weggelassen.</translation>
    </message>
    <message>
        <source>%@ beelden konden niet worden bewaard: een beeld naast beelden die wel bewaard konden worden, wordt getoond als het beeld ervoor, en een deel van de opname dat helemaal weg is, is weggelaten.</source>
        <translation>%@ Bilder konnten nicht erhalten werden: ein Bild neben Bildern, die erhalten werden konnten, wird als das Bild davor gezeigt, und ein ganz verlorener Teil der Aufnahme wurde weggelassen.</translation>
    </message>
    <message>
        <source>%@ beschadigde Nikon RAW-opname is herbouwd en naast de kopie bewaard als "(rebuilt).NEV": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ beschädigte Nikon-RAW-Aufnahme wurde neu aufgebaut und neben der Kopie als "(rebuilt).NEV" gespeichert: %@ Bild genau wie aufgenommen erhalten, mit seinem Ton, und einer Bildliste, die sagt, was die Datei enthält.</translation>
    </message>
    <message>
        <source>%@ beschadigde Nikon RAW-opname is herbouwd en naast de kopie bewaard als "(rebuilt).NEV": %@ beelden precies zoals opgenomen bewaard, met hun geluid, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ beschädigte Nikon-RAW-Aufnahme wurde neu aufgebaut und neben der Kopie als "(rebuilt).NEV" gespeichert: %@ Bilder genau wie aufgenommen erhalten, mit ihrem Ton, und einer Bildliste, die sagt, was die Datei enthält.</translation>
    </message>
    <message>
        <source>%@ beschadigde Nikon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).NEV": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ beschädigte Nikon-RAW-Aufnahmen wurden neu aufgebaut und neben ihren Kopien als "(rebuilt).NEV" gespeichert: %@ Bild genau wie aufgenommen erhalten, mit seinem Ton, und einer Bildliste, die sagt, was die Datei enthält.</translation>
    </message>
    <message>
        <source>%@ beschadigde Nikon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).NEV": %@ beelden precies zoals opgenomen bewaard, met hun geluid, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ beschädigte Nikon-RAW-Aufnahmen wurden neu aufgebaut und neben ihren Kopien als "(rebuilt).NEV" gespeichert: %@ Bilder genau wie aufgenommen erhalten, mit ihrem Ton, und einer Bildliste, die sagt, was die Datei enthält.</translation>
    </message>
    <message>
        <source>%@ beeld kon niet worden bewaard: waar het geluid ernaast nog over is, wordt het getoond als het beeld ernaast, en waar ook het geluid weg is, is het weggelaten.</source>
        <translation>%@ Bild konnte nicht erhalten werden: wo der Ton daneben noch da ist, wird es als das Bild daneben gezeigt, und wo auch der Ton fehlt, wurde es weggelassen.</translation>
    </message>
    <message>
        <source>%@ beelden konden niet worden bewaard: waar het geluid ernaast nog over is, wordt het getoond als het beeld ernaast, en waar ook het geluid weg is, is het weggelaten.</source>
        <translation>%@ Bilder konnten nicht erhalten werden: wo der Ton daneben noch da ist, werden sie als das Bild daneben gezeigt, und wo auch der Ton fehlt, wurden sie weggelassen.</translation>
    </message>
    <message>
        <source>%@ RAW-opname is niet herbouwd: het eerste deel, dat zegt hoe de camera was ingesteld, is weg. Exporteer de opname samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw.</source>
        <translation>%@ RAW-Aufnahme wurde nicht neu aufgebaut: der erste Teil, der sagt, wie die Kamera eingestellt war, fehlt. Exportiere die Aufnahme zusammen mit einer ganzen Aufnahme derselben Kamera mit denselben Einstellungen, oder wähle einen Ordner mit einer solchen Aufnahme über ‘Ganze Aufnahme derselben Kamera wählen…’ im Menü neben dem Datenträger, und exportiere erneut.</translation>
    </message>
    <message>
        <source>%@ RAW-opnamen zijn niet herbouwd: hun eerste deel, dat zegt hoe de camera was ingesteld, is weg. Exporteer ze samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw.</source>
        <translation>%@ RAW-Aufnahmen wurden nicht neu aufgebaut: ihr erster Teil, der sagt, wie die Kamera eingestellt war, fehlt. Exportiere sie zusammen mit einer ganzen Aufnahme derselben Kamera mit denselben Einstellungen, oder wähle einen Ordner mit einer solchen Aufnahme über ‘Ganze Aufnahme derselben Kamera wählen…’ im Menü neben dem Datenträger, und exportiere erneut.</translation>
    </message>
    <message>
        <source>%@ RAW-opname bevat een soort gegevens die Reelkeep nog niet opnieuw kan schrijven (zoals geluid dat in de camera is opgenomen, in de nieuwere indeling van RED) en is niet herbouwd. De kopie is exact.</source>
        <translation>%@ RAW-Aufnahme enthält eine Art Daten, die Reelkeep noch nicht neu schreiben kann (etwa in der Kamera aufgenommenen Ton im neueren Format von RED), und wurde nicht neu aufgebaut. Die Kopie ist exakt.</translation>
    </message>
    <message>
        <source>%@ RAW-opnamen bevatten een soort gegevens die Reelkeep nog niet opnieuw kan schrijven (zoals geluid dat in de camera is opgenomen, in de nieuwere indeling van RED) en zijn niet herbouwd. De kopieën zijn exact.</source>
        <translation>%@ RAW-Aufnahmen enthalten eine Art Daten, die Reelkeep noch nicht neu schreiben kann (etwa in der Kamera aufgenommenen Ton im neueren Format von RED), und wurden nicht neu aufgebaut. Die Kopien sind exakt.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname is op deze computer afgespeeld van het eerste tot het laatste beeld: elk beeld is te zien.</source>
        <translation>%@ neu aufgebaute Aufnahme wurde auf diesem Computer vom ersten bis zum letzten Bild abgespielt: jedes Bild ist zu sehen.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen zijn op deze computer afgespeeld van het eerste tot het laatste beeld: elk beeld is te zien.</source>
        <translation>%@ neu aufgebaute Aufnahmen wurden auf diesem Computer vom ersten bis zum letzten Bild abgespielt: jedes Bild ist zu sehen.</translation>
    </message>
    <message>
        <source>%@ herbouwde camera-RAW-opname is niet ter controle afgespeeld: Reelkeep kan geen opnamen van RED, Canon RAW of Nikon RAW afspelen. Open het herbouwde bestand in de software van de cameramaker of in DaVinci Resolve om te zien dat het afspeelt.</source>
        <translation>%@ neu aufgebaute Kamera-RAW-Aufnahme wurde nicht zur Kontrolle abgespielt: Reelkeep kann keine Aufnahmen von RED, Canon RAW oder Nikon RAW abspielen. Öffne die neu aufgebaute Datei in der Software des Kameraherstellers oder in DaVinci Resolve, um zu sehen, dass sie abspielt.</translation>
    </message>
    <message>
        <source>%@ herbouwde camera-RAW-opnamen zijn niet ter controle afgespeeld: Reelkeep kan geen opnamen van RED, Canon RAW of Nikon RAW afspelen. Open elk herbouwd bestand in de software van de cameramaker of in DaVinci Resolve om te zien dat het afspeelt.</source>
        <translation>%@ neu aufgebaute Kamera-RAW-Aufnahmen wurden nicht zur Kontrolle abgespielt: Reelkeep kann keine Aufnahmen von RED, Canon RAW oder Nikon RAW abspielen. Öffne jede neu aufgebaute Datei in der Software des Kameraherstellers oder in DaVinci Resolve, um zu sehen, dass sie abspielt.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname kon op deze computer niet worden gecontroleerd: de speler van het systeem speelde de opname niet tot het eind af, en niets hier laat zien of dat aan deze computer ligt, die niet elke soort opname afspeelt, of aan het bestand. Bekijk de opname in je montagesoftware.</source>
        <translation>%@ neu aufgebaute Aufnahme konnte auf diesem Computer nicht geprüft werden: der Player des Systems hat die Aufnahme nicht bis zum Ende abgespielt, und nichts hier zeigt, ob das an diesem Computer liegt, der nicht jede Art von Aufnahme abspielt, oder an der Datei. Sieh dir die Aufnahme in deiner Schnittsoftware an.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen konden op deze computer niet worden gecontroleerd: de speler van het systeem speelde ze niet tot het eind af, en niets hier laat zien of dat aan deze computer ligt, die niet elke soort opname afspeelt, of aan de bestanden. Bekijk ze in je montagesoftware.</source>
        <translation>%@ neu aufgebaute Aufnahmen konnten auf diesem Computer nicht geprüft werden: der Player des Systems hat sie nicht bis zum Ende abgespielt, und nichts hier zeigt, ob das an diesem Computer liegt, der nicht jede Art von Aufnahme abspielt, oder an den Dateien. Sieh sie dir in deiner Schnittsoftware an.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname speelt op deze computer niet tot het eind: %@. Wat ervoor komt, speelt wel. De exacte kopie staat ernaast.</source>
        <translation>%@ neu aufgebaute Aufnahme spielt auf diesem Computer nicht bis zum Ende: %@. Was davor kommt, spielt. Die exakte Kopie liegt daneben.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen spelen op deze computer niet tot het eind: %@. Wat ervoor komt, speelt wel. Van elke opname staat de exacte kopie ernaast.</source>
        <translation>%@ neu aufgebaute Aufnahmen spielen auf diesem Computer nicht bis zum Ende: %@. Was davor kommt, spielt. Von jeder Aufnahme liegt die exakte Kopie daneben.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen spelen op deze computer niet tot het eind: %@; en nog %@ andere. Wat ervoor komt, speelt wel. Van elke opname staat de exacte kopie ernaast.</source>
        <translation>%@ neu aufgebaute Aufnahmen spielen auf diesem Computer nicht bis zum Ende: %@; und %@ weitere. Was davor kommt, spielt. Von jeder Aufnahme liegt die exakte Kopie daneben.</translation>
    </message>
    <message>
        <source>%@ opname stond bij het exporteren als herbouwd in de lijst, maar bij het lezen van de kopie is geen heel beeld gevonden, dus is er niets uit herbouwd. De kopie is exact.</source>
        <translation>%@ Aufnahme stand beim Export als neu aufgebaut in der Liste, aber beim Lesen der Kopie wurde kein ganzes Bild gefunden, also wurde nichts daraus neu aufgebaut. Die Kopie ist exakt.</translation>
    </message>
    <message>
        <source>%@ opnamen stonden bij het exporteren als herbouwd in de lijst, maar bij het lezen van de kopieën is geen heel beeld gevonden, dus is er niets uit herbouwd. De kopieën zijn exact.</source>
        <translation>%@ Aufnahmen standen beim Export als neu aufgebaut in der Liste, aber beim Lesen der Kopien wurde kein ganzes Bild gefunden, also wurde nichts daraus neu aufgebaut. Die Kopien sind exakt.</translation>
    </message>
    <message>
        <source>%@: de kopie is gemaakt, maar het herbouwen is mislukt: %@</source>
        <translation>%@: Die Kopie wurde erstellt, aber der Neuaufbau ist fehlgeschlagen: %@</translation>
    </message>
    <message>
        <source>%@ stopt na ongeveer %@ van de %@ beelden</source>
        <translation>%@ stoppt nach etwa %@ von %@ Bildern</translation>
    </message>
</context>
<context>
    <name>app::OriginalFileExport::ExportError</name>
    <message>
        <source>Het exporteren is gestopt.</source>
        <translation>Der Export wurde beendet.</translation>
    </message>
</context>
<context>
    <name>app::SimplePreviewStatus</name>
    <message>
        <source>In wachtrij</source>
        <translation>In Warteschlange</translation>
    </message>
    <message>
        <source>Catalogus voorbereiden</source>
        <translation>Katalog wird vorbereitet</translation>
    </message>
    <message>
        <source>Schijf controleren</source>
        <translation>Laufwerk wird geprüft</translation>
    </message>
    <message>
        <source>Voorbeeldframes lezen</source>
        <translation>Vorschaubilder werden gelesen</translation>
    </message>
    <message>
        <source>Decoderen</source>
        <translation>Dekodieren</translation>
    </message>
    <message>
        <source>Voorbeeld beschikbaar</source>
        <translation>Vorschau verfügbar</translation>
    </message>
    <message>
        <source>Gedeeltelijk beschikbaar</source>
        <translation>Teilweise verfügbar</translation>
    </message>
    <message>
        <source>Voorbeeld mislukt</source>
        <translation>Vorschau fehlgeschlagen</translation>
    </message>
    <message>
        <source>Voorbeeld geannuleerd</source>
        <translation>Vorschau abgebrochen</translation>
    </message>
    <message>
        <source>Voorbeeld stoppen…</source>
        <translation>Vorschau wird gestoppt…</translation>
    </message>
    <message>
        <source>Schijfcontrole mislukt</source>
        <translation>Laufwerksprüfung fehlgeschlagen</translation>
    </message>
</context>
<context>
    <name>app::SoftwareUpdate</name>
    <message>
        <source>Reelkeep is bezig. Updates wachten tot de scan, voorbereiding of export klaar is.</source>
        <translation>Reelkeep ist beschäftigt. Updates warten, bis der Scan, die Vorbereitung oder der Export abgeschlossen ist.</translation>
    </message>
</context>
<context>
    <name>app::NetworkUpdaterController</name>
    <message>
        <source>Zoeken naar updates mislukte: de handtekening van het updatebericht klopt niet.</source>
        <translation>Die Suche nach Updates ist fehlgeschlagen: Die Signatur der Update-Meldung ist ungültig.</translation>
    </message>
    <message>
        <source>Zoeken naar updates mislukte: het updatebericht is onleesbaar.</source>
        <translation>Die Suche nach Updates ist fehlgeschlagen: Die Update-Meldung ist nicht lesbar.</translation>
    </message>
</context>
<context>
    <name>app::UpdateDialogs</name>
    <message>
        <source>Software-update</source>
        <translation>Softwareaktualisierung</translation>
    </message>
    <message>
        <source>Reelkeep %@ is beschikbaar. Wil je het installatiebestand downloaden?</source>
        <translation>Reelkeep %@ ist verfügbar. Möchtest du die Installationsdatei herunterladen?</translation>
    </message>
    <message>
        <source>Downloaden</source>
        <translation>Herunterladen</translation>
    </message>
    <message>
        <source>Niet nu</source>
        <translation>Nicht jetzt</translation>
    </message>
    <message>
        <source>Je gebruikt de nieuwste versie van Reelkeep (%@).</source>
        <translation>Du verwendest die neueste Version von Reelkeep (%@).</translation>
    </message>
    <message>
        <source>De download begint zodra de scan, voorbereiding of export klaar is.</source>
        <translation>Der Download beginnt, sobald der Scan, die Vorbereitung oder der Export abgeschlossen ist.</translation>
    </message>
    <message>
        <source>%@ staat in %@. Installeer het met het pakketinstallatieprogramma van je systeem.</source>
        <translation>%@ liegt in %@. Installiere es mit dem Paketinstaller deines Systems.</translation>
    </message>
    <message>
        <source>Toon in map</source>
        <translation>Im Ordner zeigen</translation>
    </message>
</context>
<context>
    <name>app::DiskControl</name>
    <message>
        <source>Het systeem heeft uitwerpen niet bevestigd. Laat de schijf aangesloten en probeer opnieuw.</source>
        <translation>Das System hat das Auswerfen nicht bestätigt. Lass das Laufwerk angeschlossen und versuche es erneut.</translation>
    </message>
</context>
<context>
    <name>app::Following</name>
    <message>
        <source>Opname %@: %@</source>
        <translation>Aufnahme %@: %@</translation>
    </message>
</context>
<context>
    <name>app::GroupExtractionFailure</name>
    <message>
        <source>Geannuleerd</source>
        <translation>Abgebrochen</translation>
    </message>
    <message>
        <source>Stoppen is niet bevestigd. De achtergrondopdracht kan nog actief zijn.</source>
        <translation>Das Stoppen wurde nicht bestätigt. Die Hintergrundaufgabe kann noch aktiv sein.</translation>
    </message>
</context>
<context>
    <name>app::SourceBlocksChanged</name>
    <message>
        <source>Een benodigd blok voor deze video is veranderd sinds de scan. Deze video is niet uitgelezen. Je kunt andere video's proberen; de scan blijft bewaard.</source>
        <translation>Ein für dieses Video benötigter Block hat sich seit dem Scan geändert. Dieses Video wurde nicht gelesen. Du kannst andere Videos versuchen; der Scan bleibt erhalten.</translation>
    </message>
</context>
<context>
    <name>app::PreviewVideoPlayer</name>
    <message>
        <source>Afspelen</source>
        <translation>Abspielen</translation>
    </message>
    <message>
        <source>Pauzeren</source>
        <translation>Pausieren</translation>
    </message>
</context>
<context>
    <name>app::FragmentMovieSheet</name>
    <message>
        <source>Sluiten</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Preview met watermerk · %@ · de preview speelt zonder geluid</source>
        <translation>Vorschau mit Wasserzeichen · %@ · die Vorschau wird ohne Ton abgespielt</translation>
    </message>
    <message>
        <source>Deze preview kan hier niet worden afgespeeld.</source>
        <translation>Diese Vorschau kann hier nicht abgespielt werden.</translation>
    </message>
    <message>
        <source>De timing van de preview bevestigt de oorspronkelijke opnamesnelheid en volgorde niet.</source>
        <translation>Das Timing der Vorschau bestätigt die ursprüngliche Aufnahmegeschwindigkeit und Reihenfolge nicht.</translation>
    </message>
    <message>
        <source>%@. Een ProRes-export past dezelfde reparatie toe; BRAW bewaart de teruggehaalde RAW-beeldgegevens.</source>
        <translation>%@. Ein ProRes-Export wendet dieselbe Reparatur an; BRAW bewahrt die wiederhergestellten RAW-Bilddaten.</translation>
    </message>
</context>
<context>
    <name>app::SceneAnalysisIO</name>
    <message>
        <source>Mogelijk deel · speelt af op 50 fps · geen geluid</source>
        <translation>Möglicher Teil · wird mit 50 fps abgespielt · kein Ton</translation>
    </message>
</context>
<context>
    <name>app::preparation_rules</name>
    <message>
        <source>Opname %@: %@ beelden konden niet worden gelezen.</source>
        <translation>Aufnahme %@: %@ Bilder konnten nicht gelesen werden.</translation>
    </message>
    <message>
        <source>Opname %@: %@ beeld kon niet worden gelezen.</source>
        <translation>Aufnahme %@: %@ Bild konnte nicht gelesen werden.</translation>
    </message>
</context>
<context>
    <name>app::preparation_texts</name>
    <message>
        <source>Een overzicht van je beelden maken: opname %@, %@ van %@…</source>
        <translation>Übersicht deiner Aufnahmen wird erstellt: Aufnahme %@, %@ von %@…</translation>
    </message>
    <message>
        <source>Beelden %@–%@ van %@ uit opname %@ lezen…</source>
        <translation>Bilder %@–%@ von %@ aus Aufnahme %@ werden gelesen…</translation>
    </message>
    <message>
        <source>Opname %@ wordt voorbereid: beeld %@ van %@…</source>
        <translation>Aufnahme %@ wird vorbereitet: Bild %@ von %@…</translation>
    </message>
    <message>
        <source>Opname %@ wordt voorbereid…</source>
        <translation>Aufnahme %@ wird vorbereitet…</translation>
    </message>
    <message>
        <source>De beelden van opname %@ worden gecontroleerd op schade en scènewissels…</source>
        <translation>Die Bilder von Aufnahme %@ werden auf Schäden und Szenenwechsel geprüft…</translation>
    </message>
    <message>
        <source>Preview %@ van %@ voor opname %@ maken…</source>
        <translation>Vorschau %@ von %@ für Aufnahme %@ wird erstellt…</translation>
    </message>
    <message>
        <source>Deze opname heeft ongeveer %@ GB vrije ruimte nodig om voor te bereiden. Maak ruimte vrij op de werkschijven en ga verder; je scan en bewaarde beelden blijven bewaard.</source>
        <translation>Diese Aufnahme braucht etwa %@ GB freien Speicher für die Vorbereitung. Schaffe Platz auf den Arbeitslaufwerken und fahre fort; dein Scan und die gespeicherten Bilder bleiben erhalten.</translation>
    </message>
</context>
<context>
    <name>app::FrameSampleStrip</name>
    <message>
        <source>%@ beelden uit deze opname, verspreid over haar lengte. Het exporteren bouwt de hele opname op.</source>
        <translation>%@ Bilder aus dieser Aufnahme, über ihre Länge verteilt. Beim Exportieren wird die ganze Aufnahme neu aufgebaut.</translation>
    </message>
    <message>
        <source>%@ beelden uit dit bestand, verspreid over zijn lengte. Terugbrengen kopieert het hele bestand.</source>
        <translation>%@ Bilder aus dieser Datei, über ihre Länge verteilt. Beim Wiederherstellen wird die ganze Datei kopiert.</translation>
    </message>
</context>
<context>
    <name>app::FrameSamples::LoadFailure</name>
    <message>
        <source>Geannuleerd</source>
        <translation>Abgebrochen</translation>
    </message>
</context>
<context>
    <name>app::FrameSamples::NothingToShow</name>
    <message>
        <source>Van deze opname kan Reelkeep vooraf geen beelden tonen.</source>
        <translation>Von dieser Aufnahme kann Reelkeep vorab keine Bilder zeigen.</translation>
    </message>
</context>
<context>
    <name>app::reference_guidance</name>
    <message>
        <source>Op je schijf zoeken naar hele clips in de ontbrekende formaten…</source>
        <translation>Deine Festplatte wird nach ganzen Clips in den fehlenden Formaten durchsucht…</translation>
    </message>
    <message>
        <source>Op je schijf zoeken naar hele clips om het geluid van deze opnamen van te leren…</source>
        <translation>Deine Festplatte wird nach ganzen Clips durchsucht, um den Ton dieser Aufnahmen zu lernen…</translation>
    </message>
    <message>
        <source>Een lange clip (%@) van je schijf kopiëren om er het formaat van te leren. Dit kan een paar minuten duren…</source>
        <translation>Ein langer Clip (%@) wird von deiner Festplatte kopiert, um sein Format zu lernen. Das kann einige Minuten dauern…</translation>
    </message>
    <message>
        <source>Voor %@ × %@ is een passend referentieprofiel nodig. Kies een referentiemap om verder te gaan.</source>
        <translation>Für %@ × %@ wird ein passendes Referenzprofil benötigt. Wähle einen Referenzordner, um fortzufahren.</translation>
    </message>
    <message>
        <source>Je schijf heeft geen hele clip die is opgenomen in %@ × %@, en die heeft deze opname nodig om te worden gelezen. Heb je een clip van dezelfde camera in dat formaat, kies dan de map ervan om verder te gaan.</source>
        <translation>Deine Festplatte hat keinen ganzen Clip, der in %@ × %@ aufgenommen wurde, und diese Aufnahme braucht einen, um gelesen zu werden. Hast du einen Clip derselben Kamera in diesem Format, wähle seinen Ordner, um fortzufahren.</translation>
    </message>
    <message>
        <source>Je schijf heeft hele clips, maar alleen lange, en deze computer heeft te weinig vrije ruimte om er een te kopiëren en er het formaat van te leren: op de systeemschijf is even %@ nodig en er is %@ vrij. Maak daar ruimte vrij en ga verder. Of kies, als je een korte clip van dezelfde camera in %@ × %@ hebt, de map ervan om verder te gaan.</source>
        <translation>Deine Festplatte hat ganze Clips, aber nur lange, und dieser Computer hat zu wenig freien Speicher, um einen zu kopieren und sein Format zu lernen: Auf dem Systemlaufwerk werden kurz %@ benötigt, frei sind %@. Schaffe dort Platz und fahre fort. Oder wähle, wenn du einen kurzen Clip derselben Kamera in %@ × %@ hast, seinen Ordner, um fortzufahren.</translation>
    </message>
    <message>
        <source>Een paar seconden die je nu met dezelfde camera opneemt, in de resolutie van de verloren opname, zijn genoeg.</source>
        <translation>Ein paar Sekunden, die du jetzt mit derselben Kamera in der Auflösung der verlorenen Aufnahme aufnimmst, genügen.</translation>
    </message>
</context>
<context>
    <name>app::RecordingOverview</name>
    <message>
        <source>De voorbeeldbeelden van deze opname konden niet worden geopend.</source>
        <translation>Die Beispielbilder dieser Aufnahme konnten nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Elk voorbeeldbeeld van deze opname ligt in een deel van de schijf dat na het zoeken is veranderd.</source>
        <translation>Jedes Beispielbild dieser Aufnahme liegt in einem Teil der Festplatte, der sich nach der Suche geändert hat.</translation>
    </message>
</context>
<context>
    <name>app::SampleStrip</name>
    <message>
        <source>Nog geen voorbeeldbeelden</source>
        <translation>Noch keine Beispielbilder</translation>
    </message>
    <message>
        <source>%@ voorbeeldbeeld van opname %@</source>
        <translation>%@ Beispielbild von Aufnahme %@</translation>
    </message>
    <message>
        <source>%@ voorbeeldbeelden van opname %@</source>
        <translation>%@ Beispielbilder von Aufnahme %@</translation>
    </message>
</context>
<context>
    <name>app::AboutView</name>
    <message>
        <source>Camerabeelden terugvinden, bekijken en veilig herstellen. De bron blijft alleen-lezen; uitvoer wordt als nieuw bestand op een andere schijf opgeslagen.</source>
        <translation>Kameraaufnahmen wiederfinden, ansehen und sicher wiederherstellen. Die Quelle bleibt schreibgeschützt; Ausgaben werden als neue Datei auf einem anderen Datenträger gespeichert.</translation>
    </message>
    <message>
        <source>Versie %@ · build %@</source>
        <translation>Version %@ · Build %@</translation>
    </message>
    <message>
        <source>Technische versiegegevens</source>
        <translation>Technische Versionsangaben</translation>
    </message>
    <message>
        <source>Niet geladen</source>
        <translation>Nicht geladen</translation>
    </message>
    <message>
        <source>Versie</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Build</source>
        <translation>Build-Nummer</translation>
    </message>
    <message>
        <source>Engine SHA-256</source>
        <translation>Engine-SHA-256</translation>
    </message>
    <message>
        <source>SDK-helper SHA-256</source>
        <translation>SDK-Helfer-SHA-256</translation>
    </message>
    <message>
        <source>Engine-herkomst</source>
        <translation>Herkunft der Engine</translation>
    </message>
    <message>
        <source>Open-sourcelicenties</source>
        <translation>Open-Source-Lizenzen</translation>
    </message>
</context>
<context>
    <name>app::HelpView</name>
    <message>
        <source>Reelkeep Help</source>
        <translation>Reelkeep-Hilfe</translation>
    </message>
    <message>
        <source>Je schijf blijft zoals hij is</source>
        <translation>Ihr Datenträger bleibt, wie er ist</translation>
    </message>
    <message>
        <source>Wat je herstelt wordt als nieuw bestand naar een andere schijf geschreven. Bestaande bestanden worden nooit overschreven.</source>
        <translation>Was Sie wiederherstellen, wird als neue Datei auf einen anderen Datenträger geschrieben. Vorhandene Dateien werden nie überschrieben.</translation>
    </message>
    <message>
        <source>Gebruik de schijf niet meer tot je klaar bent: alles wat erop wordt geschreven kan beeld overschrijven dat er nu nog staat.</source>
        <translation>Benutzen Sie den Datenträger nicht mehr, bis Sie fertig sind: Alles, was darauf geschrieben wird, kann Bildmaterial überschreiben, das jetzt noch vorhanden ist.</translation>
    </message>
    <message>
        <source>De eerste keer</source>
        <translation>Beim ersten Mal</translation>
    </message>
    <message>
        <source>Zo werkt het</source>
        <translation>So funktioniert es</translation>
    </message>
    <message>
        <source>Kies de schijf waarop je beelden stonden en laat Reelkeep zoeken. Het leest de hele schijf één keer; bij een grote schijf duurt dat uren. Je kunt stoppen en later verdergaan.</source>
        <translation>Wählen Sie den Datenträger, auf dem Ihre Aufnahmen waren, und lassen Sie Reelkeep suchen. Es liest den ganzen Datenträger einmal; bei einem großen Datenträger dauert das Stunden. Sie können anhalten und später weitermachen.</translation>
    </message>
    <message>
        <source>Je ziet één lijst met wat terug kan: bestanden die nog heel zijn, en opnamen die beeld voor beeld worden herbouwd. Waar dat kan, bekijk je ze eerst.</source>
        <translation>Sie sehen eine Liste dessen, was zurückkommen kann: Dateien, die noch ganz sind, und Aufnahmen, die Bild für Bild neu aufgebaut werden. Wo möglich, sehen Sie sie sich zuerst an.</translation>
    </message>
    <message>
        <source>Kies wat je wilt en haal het terug, naar een andere schijf met genoeg vrije ruimte. Nooit naar de schijf waarvan je herstelt.</source>
        <translation>Wählen Sie, was Sie möchten, und holen Sie es zurück, auf einen anderen Datenträger mit genug freiem Platz. Nie auf den Datenträger, von dem Sie wiederherstellen.</translation>
    </message>
    <message>
        <source>Speel daarna af wat belangrijk is, van begin tot eind.</source>
        <translation>Spielen Sie danach ab, was wichtig ist, von Anfang bis Ende.</translation>
    </message>
    <message>
        <source>Wat een resultaat betekent</source>
        <translation>Was ein Ergebnis bedeutet</translation>
    </message>
    <message>
        <source>Gevonden: de scan herkent beeld op de schijf. Het is daarmee nog niet hersteld.</source>
        <translation>Gefunden: Der Scan erkennt Bildmaterial auf dem Datenträger. Damit ist es noch nicht wiederhergestellt.</translation>
    </message>
    <message>
        <source>Preview: beelden ervan zijn gedecodeerd en je kunt ze bekijken. Andere beelden kunnen nog ontbreken of beschadigd zijn.</source>
        <translation>Vorschau: Bilder daraus wurden dekodiert und Sie können sie ansehen. Andere Bilder können noch fehlen oder beschädigt sein.</translation>
    </message>
    <message>
        <source>Teruggehaald: er is een nieuw bestand geschreven en gecontroleerd. Dat bewijst niet dat elk beeld afspeelt; speel belangrijke opnamen daarom helemaal af.</source>
        <translation>Zurückgeholt: Eine neue Datei wurde geschrieben und geprüft. Das beweist nicht, dass jedes Bild abspielt; spielen Sie wichtige Aufnahmen deshalb ganz ab.</translation>
    </message>
    <message>
        <source>Formaten en grenzen</source>
        <translation>Formate und Grenzen</translation>
    </message>
    <message>
        <source>Bestanden die nog heel zijn, komen terug zoals ze waren: in hun eigen formaat, met geluid en mappen, zonder omzetten.</source>
        <translation>Dateien, die noch ganz sind, kommen zurück, wie sie waren: in ihrem eigenen Format, mit Ton und Ordnern, ohne Umwandlung.</translation>
    </message>
    <message>
        <source>Beschadigde opnamen worden beeld voor beeld herbouwd: Blackmagic RAW, ProRes, H.264, H.265, MPEG-2, RED, Canon RAW en Nikon RAW. Een herbouwde opname komt naast een exacte kopie van wat er op de schijf stond. Blackmagic RAW komt terug in stukken, zonder de stukken die te zwaar beschadigd zijn.</source>
        <translation>Beschädigte Aufnahmen werden Bild für Bild neu aufgebaut: Blackmagic RAW, ProRes, H.264, H.265, MPEG-2, RED, Canon RAW und Nikon RAW. Eine neu aufgebaute Aufnahme kommt neben einer exakten Kopie dessen, was auf dem Datenträger stand. Blackmagic RAW kommt in Stücken zurück, ohne die zu stark beschädigten Stücke.</translation>
    </message>
    <message>
        <source>Geluid komt mee waar het nog op de schijf staat. Beeld dat ontbreekt, wordt opgevuld met het beeld ervoor of weggelaten; het resultaat zegt wat er is gebeurd.</source>
        <translation>Ton kommt mit, wo er noch auf dem Datenträger steht. Fehlende Bilder werden mit dem Bild davor aufgefüllt oder weggelassen; das Ergebnis sagt, was geschehen ist.</translation>
    </message>
    <message>
        <source>Mist een opname het deel dat zegt hoe de camera was ingesteld, dan is een hele opname van dezelfde camera met dezelfde instellingen nodig. Staat die niet op de schijf, kies dan een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf.</source>
        <translation>Fehlt einer Aufnahme der Teil, der sagt, wie die Kamera eingestellt war, wird eine ganze Aufnahme derselben Kamera mit denselben Einstellungen gebraucht. Ist keine auf dem Datenträger, wählen Sie einen Ordner mit einer solchen Aufnahme über ‚Ganze Aufnahme derselben Kamera wählen…‘ im Menü neben dem Datenträger.</translation>
    </message>
    <message>
        <source>Alleen voor Blackmagic RAW is de gratis software Blackmagic RAW van Blackmagic Design nodig, versie %@. Reelkeep zegt het als een schijf zulke opnamen heeft en de software ontbreekt.</source>
        <translation>Nur für Blackmagic RAW wird die kostenlose Software Blackmagic RAW von Blackmagic Design benötigt, Version %@. Reelkeep sagt es, wenn ein Datenträger solche Aufnahmen enthält und die Software fehlt.</translation>
    </message>
    <message>
        <source>Beeld dat is overschreven is weg. Geen enkel programma haalt dat terug. Daarom zie je eerst wat er is gevonden.</source>
        <translation>Überschriebenes Bildmaterial ist weg. Kein Programm holt es zurück. Deshalb sehen Sie zuerst, was gefunden wurde.</translation>
    </message>
    <message>
        <source>Nieuwe versies installeer je vanuit het programma. Tijdens een scan, voorbereiding of export wordt niets gezocht of geïnstalleerd.</source>
        <translation>Neue Versionen installieren Sie aus dem Programm heraus. Während eines Scans, einer Vorbereitung oder eines Exports wird nichts gesucht oder installiert.</translation>
    </message>
    <message>
        <source>Verwijderen en bijwerken</source>
        <translation>Entfernen und aktualisieren</translation>
    </message>
    <message>
        <source>Installeer Reelkeep als beheerder in %@ en open het daar. Staat het ergens anders, dan biedt het aan zichzelf daarheen te kopiëren.</source>
        <translation>Installiere Reelkeep als Administrator in %@ und öffne es dort. Liegt es woanders, bietet es an, sich dorthin zu kopieren.</translation>
    </message>
    <message>
        <source>Linux kent geen toestemming per programma om schijven te lezen: de systeemhelper leest ze als root. Heeft een beheerder zijn dienst in systemd van schijven afgeschermd, dan wijst Reelkeep je de weg.</source>
        <translation>Linux kennt keine Erlaubnis pro Programm, Datenträger zu lesen: Der Systemhelfer liest sie als root. Hat ein Administrator seinen Dienst in systemd von Datenträgern abgeschirmt, zeigt Reelkeep dir den Weg.</translation>
    </message>
    <message>
        <source>Onder Instellingen verwijder je Reelkeep van deze computer, met de systeemhelper en de opgeslagen scans. Je geëxporteerde bestanden en je werkmap blijven staan.</source>
        <translation>Unter Einstellungen entfernen Sie Reelkeep von diesem Computer, mit dem Systemhelfer und den gespeicherten Scans. Ihre exportierten Dateien und Ihr Arbeitsordner bleiben erhalten.</translation>
    </message>
    <message>
        <source>Reelkeep leest de schijf waarvan je herstelt en verandert er niets aan. Een schijf die het beschermt wordt alleen-lezen geopend, zodat ook Linux er niets op schrijft.</source>
        <translation>Reelkeep liest den Datenträger, von dem du wiederherstellst, und ändert nichts daran. Ein Datenträger, den es schützt, wird schreibgeschützt geöffnet, sodass auch Linux nichts darauf schreibt.</translation>
    </message>
    <message>
        <source>Reelkeep registreert een systeemhelper bij systemd, die je schijf alleen-lezen opent. pkexec vraagt daarvoor om het wachtwoord van een beheerder. Ontbreekt pkexec, dan toont Reelkeep het commando dat een beheerder als root in een terminal uitvoert.</source>
        <translation>Reelkeep registriert bei systemd einen Systemhelfer, der deinen Datenträger schreibgeschützt öffnet. pkexec fragt dafür nach dem Passwort eines Administrators. Fehlt pkexec, zeigt Reelkeep den Befehl, den ein Administrator als root in einem Terminal ausführt.</translation>
    </message>
    <message>
        <source>Sluit je schijf pas aan als Reelkeep zegt dat het kan. Dan opent het hem alleen-lezen, zodat Linux er niets op schrijft.</source>
        <translation>Schließe deinen Datenträger erst an, wenn Reelkeep sagt, dass es geht. Dann öffnet es ihn schreibgeschützt, sodass Linux nichts darauf schreibt.</translation>
    </message>
    <message>
        <source>Ben je klaar, kies dan ‘Schijf veilig uitwerpen’. Reelkeep werpt de schijf uit met udisks2 (udisksctl, uit het pakket udisks2), namens jou en zonder wachtwoord; daarna kun je hem loskoppelen.</source>
        <translation>Wenn du fertig bist, wähle „Datenträger sicher auswerfen“. Reelkeep wirft den Datenträger mit udisks2 (udisksctl aus dem Paket udisks2) in deinem Namen und ohne Passwort aus; danach kannst du ihn abziehen.</translation>
    </message>
</context>
<context>
    <name>app::SettingsView</name>
    <message>
        <source>Werkmap</source>
        <translation>Arbeitsordner</translation>
    </message>
    <message>
        <source>Kies werkmap…</source>
        <translation>Arbeitsordner wählen…</translation>
    </message>
    <message>
        <source>Reelkeep bewaart zijn werkbestanden en herstelresultaten onder deze map. Aan de schijf waarvan je herstelt verandert niets.</source>
        <translation>Reelkeep legt seine Arbeitsdateien und Wiederherstellungsergebnisse in diesem Ordner ab. An dem Datenträger, von dem Sie wiederherstellen, ändert sich nichts.</translation>
    </message>
    <message>
        <source>Systeemhelper</source>
        <translation>Systemhelfer</translation>
    </message>
    <message>
        <source>Registreer systeemhelper</source>
        <translation>Systemhelfer registrieren</translation>
    </message>
    <message>
        <source>Deze build staat geen helperregistratie toe.</source>
        <translation>Dieser Build erlaubt keine Registrierung des Helfers.</translation>
    </message>
    <message>
        <source>Toon in bestandsbeheer</source>
        <translation>In der Dateiverwaltung zeigen</translation>
    </message>
    <message>
        <source>Zet systeemhelper aan</source>
        <translation>Systemhelfer einschalten</translation>
    </message>
    <message>
        <source>Open werkmap</source>
        <translation>Arbeitsordner öffnen</translation>
    </message>
</context>
<context>
    <name>app::braw_export_texts</name>
    <message>
        <source>Bereid deze beelden opnieuw voor voordat je BRAW exporteert. De bewaarde keuze moet exact tegen de bronbeelden worden gecontroleerd.</source>
        <translation>Bereite diese Aufnahmen erneut vor, bevor du BRAW exportierst. Die gespeicherte Auswahl muss exakt mit den Quellbildern abgeglichen werden.</translation>
    </message>
    <message>
        <source>Er is niet genoeg vrije ruimte voor de BRAW-export. Maak ruimte vrij of kies een andere bestemming en probeer het opnieuw.</source>
        <translation>Für den BRAW-Export ist nicht genug freier Speicherplatz vorhanden. Gib Speicherplatz frei oder wähle ein anderes Ziel und versuche es erneut.</translation>
    </message>
    <message>
        <source>Sommige teruggehaalde RAW-beelden kunnen niet worden gelezen. Deze BRAW-export is niet opgeslagen. Probeer de gerepareerde ProRes-export.</source>
        <translation>Einige wiederhergestellte RAW-Bilder können nicht gelesen werden. Dieser BRAW-Export wurde nicht gespeichert. Versuche den reparierten ProRes-Export.</translation>
    </message>
    <message>
        <source>BRAW-deel %@ van %@ lezen: beeld %@ van %@…</source>
        <translation>BRAW-Teil %@ von %@ wird gelesen: Bild %@ von %@…</translation>
    </message>
    <message>
        <source>BRAW-deel %@ van %@ controleren: beeld %@ van %@…</source>
        <translation>BRAW-Teil %@ von %@ wird geprüft: Bild %@ von %@…</translation>
    </message>
</context>
<context>
    <name>app::SimplePreviewGallery</name>
    <message>
        <source>Beeld %@</source>
        <translation>Bild %@</translation>
    </message>
    <message>
        <source>Steekproef %@ van %@</source>
        <translation>Stichprobe %@ von %@</translation>
    </message>
    <message>
        <source>Video %@</source>
        <translation>Videodatei %@</translation>
    </message>
    <message>
        <source>Sluiten</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Voorbeeld laden…</source>
        <translation>Vorschau wird geladen…</translation>
    </message>
    <message>
        <source>Maak voorbeeld</source>
        <translation>Vorschau erstellen</translation>
    </message>
    <message>
        <source>Klein voorbeeldfilmpje met watermerk</source>
        <translation>Kleiner Vorschaufilm mit Wasserzeichen</translation>
    </message>
    <message>
        <source>Een reeks gevonden steekproeven; dit is geen doorlopend herstelde video.</source>
        <translation>Eine Reihe gefundener Stichproben; dies ist kein durchgehend wiederhergestelltes Video.</translation>
    </message>
    <message>
        <source>Vorig beeld</source>
        <translation>Vorheriges Bild</translation>
    </message>
    <message>
        <source>Volgend beeld</source>
        <translation>Nächstes Bild</translation>
    </message>
    <message>
        <source>Deze beelden zijn steekproeven, geen volledige afspeelcontrole.</source>
        <translation>Diese Bilder sind Stichproben, keine vollständige Wiedergabeprüfung.</translation>
    </message>
    <message>
        <source>Alleen beeld · geen audio</source>
        <translation>Nur Bild · kein Audio</translation>
    </message>
    <message>
        <source>Geen voorbeeld beschikbaar.</source>
        <translation>Keine Vorschau verfügbar.</translation>
    </message>
    <message>
        <source>%@ van %@ steekproeven beschikbaar</source>
        <translation>%@ von %@ Stichproben verfügbar</translation>
    </message>
</context>
<context>
    <name>app::CopiedCategory</name>
    <message>
        <source>Alles</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>Geen</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>%@ bestand</source>
        <translation>%@ Datei</translation>
    </message>
    <message>
        <source>%@ bestanden</source>
        <translation>%@ Dateien</translation>
    </message>
    <message>
        <source>%@ gekozen</source>
        <translation>%@ gewählt</translation>
    </message>
</context>
<context>
    <name>app::CopiedGroup</name>
    <message>
        <source>Teruggekopieerd zoals ze waren</source>
        <translation>So zurückkopiert, wie sie waren</translation>
    </message>
    <message>
        <source>Hele bestanden in hun eigen formaat, met hun geluid en mappen. Zonder limiet.</source>
        <translation>Ganze Dateien in ihrem eigenen Format, mit Ton und Ordnern. Ohne Begrenzung.</translation>
    </message>
    <message>
        <source>%@ opname kon niet worden beoordeeld in de tijd die de lijst neemt. Ze wordt teruggekopieerd zoals ze is: of ze opent, is niet bekend, en als ze beschadigd is, wordt ze niet herbouwd.</source>
        <translation>%@ Aufnahme konnte in der Zeit, die die Liste braucht, nicht beurteilt werden. Sie wird so zurückkopiert, wie sie ist: Ob sie sich öffnen lässt, ist nicht bekannt, und ist sie beschädigt, wird sie nicht neu aufgebaut.</translation>
    </message>
    <message>
        <source>%@ opnamen konden niet worden beoordeeld in de tijd die de lijst neemt. Ze worden teruggekopieerd zoals ze zijn: of ze openen, is niet bekend, en een beschadigde ertussen wordt niet herbouwd.</source>
        <translation>%@ Aufnahmen konnten in der Zeit, die die Liste braucht, nicht beurteilt werden. Sie werden so zurückkopiert, wie sie sind: Ob sie sich öffnen lassen, ist nicht bekannt, und eine beschädigte darunter wird nicht neu aufgebaut.</translation>
    </message>
</context>
<context>
    <name>app::FindingsListModel</name>
    <message>
        <source>Toon meer</source>
        <translation>Mehr zeigen</translation>
    </message>
    <message>
        <source>Selecteer bestand %@</source>
        <translation>Datei %@ auswählen</translation>
    </message>
</context>
<context>
    <name>app::GroupHeader</name>
    <message>
        <source>Alles</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>Geen</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>%@ van %@ gekozen</source>
        <translation>%@ von %@ gewählt</translation>
    </message>
</context>
<context>
    <name>app::RecoveryBar</name>
    <message>
        <source>Opslaan in</source>
        <translation>Speichern in</translation>
    </message>
    <message>
        <source>Kies…</source>
        <translation>Auswählen …</translation>
    </message>
    <message>
        <source>Nog niets om te kiezen. Wat de zoektocht vindt, kun je hier kiezen.</source>
        <translation>Noch nichts zu wählen. Was die Suche findet, kannst du hier wählen.</translation>
    </message>
    <message>
        <source>Kies wat je wilt terughalen.</source>
        <translation>Wähle, was du zurückholen willst.</translation>
    </message>
    <message>
        <source>%@ bestand om terug te kopiëren · %@</source>
        <translation>%@ Datei zum Zurückkopieren · %@</translation>
    </message>
    <message>
        <source>%@ bestanden om terug te kopiëren · %@</source>
        <translation>%@ Dateien zum Zurückkopieren · %@</translation>
    </message>
    <message>
        <source>%@ opname om te herbouwen · %@ aan beeld</source>
        <translation>%@ Aufnahme zum Neuaufbau · %@ Bild</translation>
    </message>
    <message>
        <source>%@ opnamen om te herbouwen · %@ aan beeld</source>
        <translation>%@ Aufnahmen zum Neuaufbau · %@ Bild</translation>
    </message>
    <message>
        <source>Een map op een andere schijf</source>
        <translation>Ein Ordner auf einem anderen Laufwerk</translation>
    </message>
    <message>
        <source>Terughalen…</source>
        <translation>Zurückholen…</translation>
    </message>
    <message>
        <source>%@ onderdeel terughalen…</source>
        <translation>%@ Element zurückholen…</translation>
    </message>
    <message>
        <source>%@ onderdelen terughalen…</source>
        <translation>%@ Elemente zurückholen…</translation>
    </message>
</context>
<context>
    <name>app::fragment_export_texts</name>
    <message>
        <source>Kies een map op een andere schijf voor je delen</source>
        <translation>Wähle einen Ordner auf einem anderen Laufwerk für deine Ausschnitte</translation>
    </message>
    <message>
        <source>Blackmagic RAW herbouwen: %@ van %@…</source>
        <translation>Blackmagic RAW wird neu aufgebaut: %@ von %@…</translation>
    </message>
    <message>
        <source>%@ Blackmagic RAW-opname is herbouwd en zonder watermerk bewaard.</source>
        <translation>%@ Blackmagic-RAW-Aufnahme wurde neu aufgebaut und ohne Wasserzeichen gespeichert.</translation>
    </message>
    <message>
        <source>%@ Blackmagic RAW-opnamen zijn herbouwd en zonder watermerk bewaard.</source>
        <translation>%@ Blackmagic-RAW-Aufnahmen wurden neu aufgebaut und ohne Wasserzeichen gespeichert.</translation>
    </message>
    <message>
        <source>Alleen beeld: een ProRes-kopie bevat geen geluid.</source>
        <translation>Nur Bild: Eine ProRes-Kopie enthält keinen Ton.</translation>
    </message>
    <message>
        <source>Het herbouwen van Blackmagic RAW is gestopt. Wat klaar was, blijft bewaard.</source>
        <translation>Der Neuaufbau von Blackmagic RAW wurde gestoppt. Was fertig war, bleibt erhalten.</translation>
    </message>
    <message>
        <source>Het herbouwen van Blackmagic RAW is mislukt: %@. Wat klaar was, blijft bewaard.</source>
        <translation>Der Neuaufbau von Blackmagic RAW ist fehlgeschlagen: %@. Was fertig war, bleibt erhalten.</translation>
    </message>
    <message>
        <source>Het referentieprofiel van deze preview is niet beschikbaar. Kies dezelfde referentiemap en probeer het opnieuw.</source>
        <translation>Das Referenzprofil dieser Vorschau ist nicht verfügbar. Wähle denselben Referenzordner und versuche es erneut.</translation>
    </message>
</context>
<context>
    <name>app::movie_picture_texts</name>
    <message>
        <source>Blackmagic RAW herbouwen: %@ van %@, beeld %@ van %@…</source>
        <translation>Blackmagic RAW wird neu aufgebaut: %@ von %@, Bild %@ von %@…</translation>
    </message>
</context>
<context>
    <name>app::PhysicalDeviceSelectionView</name>
    <message>
        <source>Gevonden schijf</source>
        <translation>Gefundener Datenträger</translation>
    </message>
    <message>
        <source>Geen externe schijf gevonden</source>
        <translation>Kein externer Datenträger gefunden</translation>
    </message>
    <message>
        <source>Sluit de schijf aan en kies Vernieuw.</source>
        <translation>Schließen Sie den Datenträger an und wählen Sie Aktualisieren.</translation>
    </message>
    <message>
        <source>Veilige systeemtoegang is klaar</source>
        <translation>Sicherer Systemzugriff ist bereit</translation>
    </message>
    <message>
        <source>Geef toestemming</source>
        <translation>Erlaubnis erteilen</translation>
    </message>
    <message>
        <source>Systeemtoegang wordt automatisch voorbereid</source>
        <translation>Systemzugriff wird automatisch vorbereitet</translation>
    </message>
    <message>
        <source>Met Start veilige scan wordt de schijf automatisch gecontroleerd, tijdelijk ontkoppeld en uitsluitend read-only gelezen. De bron wordt nooit gewijzigd.</source>
        <translation>Mit „Sicheren Scan starten“ wird der Datenträger automatisch geprüft, vorübergehend ausgehängt und ausschließlich schreibgeschützt gelesen. Die Quelle wird nie verändert.</translation>
    </message>
    <message>
        <source>Fysieke scanjobs</source>
        <translation>Physische Scan-Jobs</translation>
    </message>
    <message>
        <source>Vernieuw</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Kies de schijf die je wilt scannen.</source>
        <translation>Wählen Sie den Datenträger, den Sie scannen möchten.</translation>
    </message>
    <message>
        <source>Eenmalig het wachtwoord van een beheerder is nodig (pkexec)</source>
        <translation>Einmalig ist das Passwort eines Administrators nötig (pkexec)</translation>
    </message>
</context>
<context>
    <name>app::PhysicalExtractionCard</name>
    <message>
        <source>Toon bewijs</source>
        <translation>Nachweis zeigen</translation>
    </message>
    <message>
        <source>Maak BRAW + preview</source>
        <translation>BRAW + Vorschau erstellen</translation>
    </message>
    <message>
        <source>Video-only BRAW opgebouwd</source>
        <translation>Nur-Video-BRAW erstellt</translation>
    </message>
    <message>
        <source>Toon herstelde BRAW</source>
        <translation>Wiederhergestellte BRAW zeigen</translation>
    </message>
    <message>
        <source>Toon previewbestanden</source>
        <translation>Vorschaudateien zeigen</translation>
    </message>
    <message>
        <source>Groep #%@ · %@</source>
        <translation>Gruppe #%@ · %@</translation>
    </message>
    <message>
        <source>%@ frames · %@ · %@</source>
        <translation>%@ Frames · %@ · %@</translation>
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
        <translation>Gruppe #%@ · %@ × %@</translation>
    </message>
    <message>
        <source>%@ frames · %@ · %@</source>
        <translation>%@ Frames · %@ · %@</translation>
    </message>
    <message>
        <source>Kies</source>
        <translation>Wählen</translation>
    </message>
    <message>
        <source>Gekozen</source>
        <translation>Gewählt</translation>
    </message>
    <message>
        <source>Gevonden videogroepen</source>
        <translation>Gefundene Videogruppen</translation>
    </message>
</context>
<context>
    <name>app::PhysicalScanJobView</name>
    <message>
        <source>Gelezen in deze doorgang</source>
        <translation>In diesem Durchgang gelesen</translation>
    </message>
    <message>
        <source>Alleen de 128 grootste groepen worden in deze eerste GUI-laag getoond.</source>
        <translation>Nur die 128 größten Gruppen werden in dieser ersten Ansicht gezeigt.</translation>
    </message>
    <message>
        <source>Exact framebewijs; nog niet afspeelbaar</source>
        <translation>Exakter Frame-Nachweis; noch nicht abspielbar</translation>
    </message>
    <message>
        <source>Extracties</source>
        <translation>Extraktionen</translation>
    </message>
    <message>
        <source>Annuleer</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Hervat vanaf checkpoint</source>
        <translation>Ab Prüfpunkt fortsetzen</translation>
    </message>
    <message>
        <source>Checkpoint bewaard</source>
        <translation>Prüfpunkt gespeichert</translation>
    </message>
    <message>
        <source>Scan %@</source>
        <translation>Scan-Job %@</translation>
    </message>
    <message>
        <source>%@ geldige frames · %@ afgewezen · %@ fysieke groepen</source>
        <translation>%@ gültige Frames · %@ abgelehnt · %@ physische Gruppen</translation>
    </message>
    <message>
        <source>Gevonden video’s (%@)</source>
        <translation>Gefundene Videos (%@)</translation>
    </message>
    <message>
        <source>Extraheer groep #%@ veilig</source>
        <translation>Gruppe #%@ sicher extrahieren</translation>
    </message>
</context>
<context>
    <name>app::PreviewPictureArea</name>
    <message>
        <source>Previewbeeld ontbreekt</source>
        <translation>Vorschaubild fehlt</translation>
    </message>
    <message>
        <source>%@ / %@</source>
        <translation>%@ / %@</translation>
    </message>
    <message>
        <source>Watermerkpreview beeld %@ van %@</source>
        <translation>Wasserzeichen-Vorschau, Bild %@ von %@</translation>
    </message>
</context>
<context>
    <name>app::WatermarkedPreviewPlayer</name>
    <message>
        <source>Watermerkpreview</source>
        <translation>Wasserzeichen-Vorschau</translation>
    </message>
    <message>
        <source>%@ beelden · zonder audio</source>
        <translation>%@ Bilder · ohne Ton</translation>
    </message>
    <message>
        <source>Dit is een verspreide, afgeleide preview. Het watermerk is permanent in ieder beeld gebrand; audio en niet-getoonde frames zijn niet beoordeeld.</source>
        <translation>Dies ist eine verteilte, abgeleitete Vorschau. Das Wasserzeichen ist dauerhaft in jedes Bild eingebrannt; Ton und nicht gezeigte Frames wurden nicht beurteilt.</translation>
    </message>
</context>
<context>
    <name>app::SearchStepRow</name>
    <message>
        <source>gestopt</source>
        <translation>angehalten</translation>
    </message>
    <message>
        <source>bezig</source>
        <translation>läuft</translation>
    </message>
    <message>
        <source>wacht</source>
        <translation>wartet</translation>
    </message>
    <message>
        <source>klaar</source>
        <translation>fertig</translation>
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
        <translation>Dein Computer läuft im Akkubetrieb. Schließe das Ladegerät an und lass den Deckel offen: Bei geschlossenem Deckel pausiert die Arbeit, bis der Computer wieder aufwacht.</translation>
    </message>
</context>
<context>
    <name>app::SearchProgressCard</name>
    <message>
        <source>Deze schijf wordt doorzocht</source>
        <translation>Dieses Laufwerk wird durchsucht</translation>
    </message>
    <message>
        <source>Wat er gevonden wordt, komt in de lijst hieronder. Je kunt al bestanden terughalen terwijl er gezocht wordt.</source>
        <translation>Was gefunden wird, erscheint in der Liste unten. Du kannst schon Dateien zurückholen, während gesucht wird.</translation>
    </message>
    <message>
        <source>Stop voorlopig</source>
        <translation>Vorerst anhalten</translation>
    </message>
    <message>
        <source>Het zoeken stopte voordat de hele schijf was gelezen</source>
        <translation>Die Suche wurde beendet, bevor das ganze Laufwerk gelesen war</translation>
    </message>
    <message>
        <source>Probeer het opnieuw</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>Het zoeken is stilgezet voordat de hele schijf was gelezen</source>
        <translation>Die Suche wurde angehalten, bevor das ganze Laufwerk gelesen war</translation>
    </message>
    <message>
        <source>Opnamen die hun naam kwijt zijn, kunnen nog ontbreken. Doorgaan controleert eerst wat al gelezen was.</source>
        <translation>Aufnahmen, die ihren Namen verloren haben, können noch fehlen. Beim Fortsetzen wird zuerst geprüft, was schon gelesen war.</translation>
    </message>
    <message>
        <source>Ga door</source>
        <translation>Fortsetzen</translation>
    </message>
    <message>
        <source>Alleen de namen op deze schijf zijn gelezen</source>
        <translation>Nur die Namen auf diesem Laufwerk wurden gelesen</translation>
    </message>
    <message>
        <source>Lees de hele schijf één keer om opnamen te vinden die hun naam kwijt zijn. Bij een schijf van 1 TB kan dat een paar uur duren.</source>
        <translation>Lies das ganze Laufwerk einmal, um Aufnahmen zu finden, die ihren Namen verloren haben. Bei einem Laufwerk mit 1 TB kann das ein paar Stunden dauern.</translation>
    </message>
    <message>
        <source>Lees de hele schijf</source>
        <translation>Ganzes Laufwerk lesen</translation>
    </message>
    <message>
        <source>Op deze schijf staat meer dan één zoektocht kon opsommen</source>
        <translation>Auf diesem Laufwerk ist mehr, als eine Suche auflisten konnte</translation>
    </message>
    <message>
        <source>Ga door om de opnamen te vinden die nog ontbreken.</source>
        <translation>Setze fort, um die Aufnahmen zu finden, die noch fehlen.</translation>
    </message>
    <message>
        <source>De namen op deze schijf moeten opnieuw worden gelezen</source>
        <translation>Die Namen auf diesem Laufwerk müssen erneut gelesen werden</translation>
    </message>
    <message>
        <source>Reelkeep bewaart ze tot de computer opnieuw opstart. Het lezen ervan duurt ongeveer een minuut.</source>
        <translation>Reelkeep bewahrt sie auf, bis der Computer neu startet. Das Lesen dauert etwa eine Minute.</translation>
    </message>
    <message>
        <source>Lees ze opnieuw</source>
        <translation>Erneut lesen</translation>
    </message>
    <message>
        <source>Er is nog niet gezocht naar bestanden die hun naam kwijt zijn</source>
        <translation>Nach Dateien, die ihren Namen verloren haben, wurde noch nicht gesucht</translation>
    </message>
    <message>
        <source>Reelkeep zoekt ze op de plekken die het lezen van de schijf heeft gevonden.</source>
        <translation>Reelkeep sucht sie an den Stellen, die beim Lesen des Laufwerks gefunden wurden.</translation>
    </message>
    <message>
        <source>Zoek ze</source>
        <translation>Danach suchen</translation>
    </message>
    <message>
        <source>Wachten op je schijf…</source>
        <translation>Warten auf dein Laufwerk…</translation>
    </message>
    <message>
        <source>Het gaat vanzelf verder als de schijf terug is.</source>
        <translation>Es geht von selbst weiter, wenn das Laufwerk wieder da ist.</translation>
    </message>
    <message>
        <source>Stop met wachten</source>
        <translation>Nicht mehr warten</translation>
    </message>
    <message>
        <source>Je Blackmagic RAW-opnamen worden klaargemaakt</source>
        <translation>Deine Blackmagic-RAW-Aufnahmen werden vorbereitet</translation>
    </message>
    <message>
        <source>Elke opname verschijnt in de lijst zodra ze klaar is, en kan dan worden gekozen.</source>
        <translation>Jede Aufnahme erscheint in der Liste, sobald sie fertig ist, und kann dann gewählt werden.</translation>
    </message>
    <message>
        <source>Pauzeer</source>
        <translation>Pausieren</translation>
    </message>
    <message>
        <source>Blackmagic RAW-opnamen wachten om te worden klaargemaakt</source>
        <translation>Blackmagic-RAW-Aufnahmen warten auf die Vorbereitung</translation>
    </message>
    <message>
        <source>Ze kunnen worden gekozen zodra hun beelden zijn gelezen.</source>
        <translation>Sie können gewählt werden, sobald ihre Bilder gelesen sind.</translation>
    </message>
    <message>
        <source>%@ Blackmagic RAW-opname kon niet worden klaargemaakt</source>
        <translation>%@ Blackmagic-RAW-Aufnahme konnte nicht vorbereitet werden</translation>
    </message>
    <message>
        <source>%@ Blackmagic RAW-opnamen konden niet worden klaargemaakt</source>
        <translation>%@ Blackmagic-RAW-Aufnahmen konnten nicht vorbereitet werden</translation>
    </message>
    <message>
        <source>Een Blackmagic RAW-opname wordt gelezen met een hele opname van dezelfde camera. Kies een map waar er een in staat, of probeer het opnieuw.</source>
        <translation>Eine Blackmagic-RAW-Aufnahme wird mit einer vollständigen Aufnahme derselben Kamera gelesen. Wähle einen Ordner, in dem eine liegt, oder versuche es erneut.</translation>
    </message>
    <message>
        <source>Kies een map…</source>
        <translation>Ordner wählen…</translation>
    </message>
</context>
<context>
    <name>app::RecoveryListView</name>
    <message>
        <source>Probeer het opnieuw</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>Wat terug kan</source>
        <translation>Was zurückkommen kann</translation>
    </message>
    <message>
        <source>Kies wat je wilt. Alles wordt op een andere schijf bewaard, nooit op deze.</source>
        <translation>Wähle, was du möchtest. Alles wird auf einem anderen Laufwerk gespeichert, nie auf diesem.</translation>
    </message>
    <message>
        <source>De lijst van deze schijf kon niet worden gelezen.</source>
        <translation>Die Liste dieses Laufwerks konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>Lees de lijst opnieuw</source>
        <translation>Liste erneut lesen</translation>
    </message>
    <message>
        <source>Er kon niet worden gezocht naar bestanden die hun naam kwijt zijn.</source>
        <translation>Nach Dateien, die ihren Namen verloren haben, konnte nicht gesucht werden.</translation>
    </message>
    <message>
        <source>Nog niets gevonden. Wat de zoektocht vindt, verschijnt hier.</source>
        <translation>Noch nichts gefunden. Was die Suche findet, erscheint hier.</translation>
    </message>
    <message>
        <source>Op deze schijf is niets gevonden dat terug kan.</source>
        <translation>Auf diesem Laufwerk wurde nichts gefunden, das zurückkommen kann.</translation>
    </message>
</context>
<context>
    <name>app::ReadOnlyDrivesNotice</name>
    <message>
        <source>%@ is aangesloten terwijl Reelkeep zoekt, en daarom alleen-lezen gekoppeld: zo komt er niets op. Wil je daar opslaan wat terugkomt, geef hem dan vrij. Na het zoeken wordt hij vanzelf weer gewoon gekoppeld.</source>
        <translation>%@ wurde angeschlossen, während Reelkeep sucht, und deshalb schreibgeschützt eingebunden: So wird nichts darauf geschrieben. Möchtest du dort speichern, was zurückkommt, gib es frei. Nach der Suche wird es von selbst wieder normal eingebunden.</translation>
    </message>
    <message>
        <source>Vrijgeven om op te slaan</source>
        <translation>Zum Speichern freigeben</translation>
    </message>
</context>
<context>
    <name>app::RebuiltGroup</name>
    <message>
        <source>Beeld voor beeld herbouwd</source>
        <translation>Bild für Bild neu aufgebaut</translation>
    </message>
    <message>
        <source>Reelkeep kan geen RED-, Canon RAW- of Nikon RAW-opnamen afspelen. Hun beelden worden hier niet getoond, en een herbouwd bestand wordt niet afgespeeld om het te controleren: open het daarna in de software van de cameramaker of in DaVinci Resolve.</source>
        <translation>Reelkeep kann keine RED-, Canon-RAW- oder Nikon-RAW-Aufnahmen abspielen. Ihre Bilder werden hier nicht gezeigt, und eine neu aufgebaute Datei wird zur Prüfung nicht abgespielt: Öffne sie danach in der Software des Kameraherstellers oder in DaVinci Resolve.</translation>
    </message>
    <message>
        <source>Blackmagic RAW komt terug als</source>
        <translation>Blackmagic RAW kommt zurück als</translation>
    </message>
    <message>
        <source>Oorspronkelijk formaat · BRAW (.braw)</source>
        <translation>Originalformat · BRAW (.braw)</translation>
    </message>
    <message>
        <source>Gerepareerde video · ProRes 422 (.mov)</source>
        <translation>Reparierte Videodatei · ProRes 422 (.mov)</translation>
    </message>
    <message>
        <source>Een bestand in het oorspronkelijke formaat bewaart elk beeld zoals het op de schijf staat: schade die deze previews opvullen met beelden ernaast, zit er nog in. Kies Gerepareerde video voor het beeld zoals je het hier ziet.</source>
        <translation>Eine Datei im Originalformat bewahrt jedes Bild so, wie es auf dem Datenträger steht: Schäden, die diese Vorschauen mit benachbarten Bildern auffüllen, sind noch darin. Wähle Reparierte Videodatei für das Bild, wie du es hier siehst.</translation>
    </message>
    <message>
        <source>Beschadigde opnamen. Reelkeep maakt een nieuw bestand van elk beeld dat nog te lezen is. Waar beelden te zien zijn, bekijk ze voordat je kiest.</source>
        <translation>Beschädigte Aufnahmen. Reelkeep erstellt eine neue Datei aus jedem Bild, das noch lesbar ist. Wo Bilder zu sehen sind, sieh sie dir an, bevor du wählst.</translation>
    </message>
    <message>
        <source>Beschadigde opnamen. Reelkeep maakt een nieuw bestand van elk beeld dat nog te lezen is.</source>
        <translation>Beschädigte Aufnahmen. Reelkeep erstellt eine neue Datei aus jedem Bild, das noch lesbar ist.</translation>
    </message>
    <message>
        <source>Alleen beeld: een ProRes-kopie bevat geen geluid.</source>
        <translation>Nur Bild: Eine ProRes-Kopie enthält keinen Ton.</translation>
    </message>
    <message>
        <source>Het geluid komt mee waar het nog op de schijf staat; waar het verloren ging, is het stil.</source>
        <translation>Der Ton kommt mit, wo er noch auf dem Datenträger steht; wo er verloren ging, ist es still.</translation>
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
        <translation>%@ × %@ · %@ Frames</translation>
    </message>
    <message>
        <source>%@ · %@ · %@</source>
        <translation>%@ · %@ · %@</translation>
    </message>
    <message>
        <source>Herstelkeuze</source>
        <translation>Wiederherstellungswahl</translation>
    </message>
    <message>
        <source>Kies</source>
        <translation>Wählen</translation>
    </message>
</context>
<context>
    <name>app::DiagnosisGroupList</name>
    <message>
        <source>Geen groepen gevonden</source>
        <translation>Keine Gruppen gefunden</translation>
    </message>
</context>
<context>
    <name>app::DiagnosisRestoreSection</name>
    <message>
        <source>Gekozen video</source>
        <translation>Gewähltes Video</translation>
    </message>
    <message>
        <source>Groep #%@</source>
        <translation>Gruppe #%@</translation>
    </message>
    <message>
        <source>Geen</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Herstelde BRAW is gereed</source>
        <translation>Wiederhergestelltes BRAW ist bereit</translation>
    </message>
    <message>
        <source>Toon herstelde video in map</source>
        <translation>Wiederhergestelltes Video im Ordner zeigen</translation>
    </message>
    <message>
        <source>Herstel geselecteerde video</source>
        <translation>Ausgewähltes Video wiederherstellen</translation>
    </message>
    <message>
        <source>Maak watermerkpreview</source>
        <translation>Wasserzeichen-Vorschau erstellen</translation>
    </message>
    <message>
        <source>Toon previewbestanden</source>
        <translation>Vorschaudateien zeigen</translation>
    </message>
    <message>
        <source>Toon previewrapport</source>
        <translation>Vorschaubericht zeigen</translation>
    </message>
</context>
<context>
    <name>app::DiagnosisSummaryView</name>
    <message>
        <source>Diagnoseoverzicht</source>
        <translation>Diagnoseübersicht</translation>
    </message>
    <message>
        <source>Categorie</source>
        <translation>Kategorie</translation>
    </message>
    <message>
        <source>Bewijssterkte</source>
        <translation>Beweiskraft</translation>
    </message>
    <message>
        <source>Geldige frames</source>
        <translation>Gültige Frames</translation>
    </message>
    <message>
        <source>Afgewezen kandidaten</source>
        <translation>Abgelehnte Kandidaten</translation>
    </message>
    <message>
        <source>Kandidaatgroepen</source>
        <translation>Kandidatengruppen</translation>
    </message>
    <message>
        <source>Selecteerbare groepen</source>
        <translation>Auswählbare Gruppen</translation>
    </message>
    <message>
        <source>Geselecteerde frames</source>
        <translation>Ausgewählte Frames</translation>
    </message>
    <message>
        <source>Geselecteerde bytes</source>
        <translation>Ausgewählte Bytes</translation>
    </message>
    <message>
        <source>Gevonden videogroepen</source>
        <translation>Gefundene Videogruppen</translation>
    </message>
    <message>
        <source>Exact gehashte frames</source>
        <translation>Exakt gehashte Frames</translation>
    </message>
    <message>
        <source>Direct SDK-geschikt</source>
        <translation>Direkt SDK-geeignet</translation>
    </message>
    <message>
        <source>Eerst reconstructie nodig</source>
        <translation>Zuerst Rekonstruktion nötig</translation>
    </message>
    <message>
        <source>Previewbestanden aanwezig</source>
        <translation>Vorschaudateien vorhanden</translation>
    </message>
    <message>
        <source>Preview-evidence</source>
        <translation>Vorschau-Belege</translation>
    </message>
    <message>
        <source>Herstel geselecteerde video</source>
        <translation>Ausgewähltes Video wiederherstellen</translation>
    </message>
    <message>
        <source>Technische herstelinstellingen (engineering)</source>
        <translation>Technische Wiederherstellungseinstellungen (Engineering)</translation>
    </message>
</context>
<context>
    <name>app::RecoveryStepsView</name>
    <message>
        <source>Deze stap kopieert uitsluitend opnieuw gevalideerde framebytes naar een nieuw bestand. Het bronbestand blijft alleen-lezen.</source>
        <translation>Dieser Schritt kopiert ausschließlich erneut validierte Frame-Bytes in eine neue Datei. Die Quelldatei bleibt schreibgeschützt.</translation>
    </message>
    <message>
        <source>Gekozen groep</source>
        <translation>Gewählte Gruppe</translation>
    </message>
    <message>
        <source>Catalogus SHA-256</source>
        <translation>Katalog-SHA-256</translation>
    </message>
    <message>
        <source>Ik begrijp dat dit een exact framepakket maakt, nog geen speelbare BRAW</source>
        <translation>Ich verstehe, dass dies ein exaktes Frame-Paket erstellt, noch kein abspielbares BRAW</translation>
    </message>
    <message>
        <source>Extraheer gekozen groep</source>
        <translation>Gewählte Gruppe extrahieren</translation>
    </message>
    <message>
        <source>Exact framepakket veilig aangemaakt</source>
        <translation>Exaktes Frame-Paket sicher erstellt</translation>
    </message>
    <message>
        <source>Groep</source>
        <translation>Gruppe</translation>
    </message>
    <message>
        <source>Exacte bytes</source>
        <translation>Exakte Bytes</translation>
    </message>
    <message>
        <source>Toon framepakket</source>
        <translation>Frame-Paket zeigen</translation>
    </message>
    <message>
        <source>Toon extractierapport</source>
        <translation>Extraktionsbericht zeigen</translation>
    </message>
    <message>
        <source>Dit bestand is bewijs/input voor de volgende containersynthese; het is nog niet afspeelbaar.</source>
        <translation>Diese Datei ist Beweis/Eingabe für die nächste Container-Synthese; sie ist noch nicht abspielbar.</translation>
    </message>
    <message>
        <source>Volgende stap: video-only BRAW bouwen</source>
        <translation>Nächster Schritt: reines Video-BRAW erstellen</translation>
    </message>
    <message>
        <source>De app maakt een nieuwe BRAW-container rond de exacte frames. Audio en opname-specifieke identiteit worden bewust niet overgenomen.</source>
        <translation>Die App baut einen neuen BRAW-Container um die exakten Frames. Audio und aufnahmespezifische Identität werden bewusst nicht übernommen.</translation>
    </message>
    <message>
        <source>Gezond compatibel BRAW-profiel</source>
        <translation>Gesundes kompatibles BRAW-Profil</translation>
    </message>
    <message>
        <source>Ik begrijp dat deze eerste herstelde BRAW alleen video bevat</source>
        <translation>Ich verstehe, dass dieses erste wiederhergestellte BRAW nur Video enthält</translation>
    </message>
    <message>
        <source>Bouw video-only BRAW</source>
        <translation>Reines Video-BRAW erstellen</translation>
    </message>
    <message>
        <source>Video-only BRAW structureel gevalideerd</source>
        <translation>Reines Video-BRAW strukturell validiert</translation>
    </message>
    <message>
        <source>Frames</source>
        <translation>Einzelbilder</translation>
    </message>
    <message>
        <source>Grootte</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Ton</translation>
    </message>
    <message>
        <source>Bewust weggelaten</source>
        <translation>Bewusst weggelassen</translation>
    </message>
    <message>
        <source>Toon herstelde BRAW</source>
        <translation>Wiederhergestellte BRAW zeigen</translation>
    </message>
    <message>
        <source>Toon syntheserapport</source>
        <translation>Synthesebericht zeigen</translation>
    </message>
    <message>
        <source>Laatste technische poort: officiële SDK</source>
        <translation>Letzte technische Prüfung: offizielles SDK</translation>
    </message>
    <message>
        <source>De app controleert de eerste, middelste en laatste unieke framepositie met de geïnstalleerde Blackmagic RAW SDK. Er worden geen previews of bronwijzigingen gemaakt.</source>
        <translation>Die App prüft die erste, mittlere und letzte eindeutige Frame-Position mit dem installierten Blackmagic RAW SDK. Es werden keine Vorschauen oder Quelländerungen erstellt.</translation>
    </message>
    <message>
        <source>Ik geef toestemming voor read-only SDK-decode van maximaal drie controleframes</source>
        <translation>Ich erlaube die schreibgeschützte SDK-Dekodierung von höchstens drei Prüf-Frames</translation>
    </message>
    <message>
        <source>Valideer met officiële SDK</source>
        <translation>Mit offiziellem SDK validieren</translation>
    </message>
    <message>
        <source>Officiële SDK-validatie geslaagd</source>
        <translation>Offizielle SDK-Validierung bestanden</translation>
    </message>
    <message>
        <source>Officiële SDK-validatie gefaald</source>
        <translation>Offizielle SDK-Validierung fehlgeschlagen</translation>
    </message>
    <message>
        <source>SDK-versie</source>
        <translation>SDK-Version</translation>
    </message>
    <message>
        <source>Frames gecontroleerd</source>
        <translation>Geprüfte Frames</translation>
    </message>
    <message>
        <source>Frameposities</source>
        <translation>Frame-Positionen</translation>
    </message>
    <message>
        <source>Toon SDK-validatierapport</source>
        <translation>SDK-Validierungsbericht zeigen</translation>
    </message>
    <message>
        <source>Officiële SDK-validatie is uitgevoerd.</source>
        <translation>Die offizielle SDK-Validierung wurde durchgeführt.</translation>
    </message>
    <message>
        <source>Container, index en frames zijn gevalideerd; officiële SDK-decode volgt nog als aparte controle.</source>
        <translation>Container, Index und Frames sind validiert; die offizielle SDK-Dekodierung folgt als eigene Prüfung.</translation>
    </message>
    <message>
        <source>decode + verwerking geslaagd</source>
        <translation>Dekodierung + Verarbeitung erfolgreich</translation>
    </message>
    <message>
        <source>gefaald</source>
        <translation>fehlgeschlagen</translation>
    </message>
    <message>
        <source>Geen</source>
        <translation>Keine</translation>
    </message>
</context>
<context>
    <name>app::JobDetailView</name>
    <message>
        <source>Start / herstel</source>
        <translation>Starten / fortsetzen</translation>
    </message>
    <message>
        <source>Pauzeer</source>
        <translation>Pausieren</translation>
    </message>
    <message>
        <source>Hervat</source>
        <translation>Fortsetzen</translation>
    </message>
    <message>
        <source>Annuleer</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Toon jobmap</source>
        <translation>Auftragsordner zeigen</translation>
    </message>
    <message>
        <source>Bron SHA-256</source>
        <translation>Quelle SHA-256</translation>
    </message>
    <message>
        <source>Brongrootte</source>
        <translation>Quellgröße</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>Vorgang</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>Ereignisse</translation>
    </message>
    <message>
        <source>Herstarts</source>
        <translation>Neustarts</translation>
    </message>
    <message>
        <source>Forensische identiteit</source>
        <translation>Forensische Identität</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Art</translation>
    </message>
    <message>
        <source>Pad</source>
        <translation>Pfad</translation>
    </message>
    <message>
        <source>Toon resultaat in map</source>
        <translation>Ergebnis im Ordner zeigen</translation>
    </message>
    <message>
        <source>Resultaat</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>Fout</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Deze fout is mogelijk opnieuw uitvoerbaar.</source>
        <translation>Dieser Vorgang lässt sich möglicherweise erneut ausführen.</translation>
    </message>
    <message>
        <source>Voor deze fout is nieuwe, geldige invoer nodig.</source>
        <translation>Für diesen Fehler ist neue, gültige Eingabe nötig.</translation>
    </message>
</context>
<context>
    <name>app::RecordingResultsModel</name>
    <message>
        <source>Video %@</source>
        <translation>Videodatei %@</translation>
    </message>
</context>
<context>
    <name>app::ResultLine</name>
    <message>
        <source>Te controleren</source>
        <translation>Zu prüfen</translation>
    </message>
    <message>
        <source>Klaar</source>
        <translation>Fertig</translation>
    </message>
</context>
<context>
    <name>app::SimpleRestoreStep</name>
    <message>
        <source>Bezig met terughalen…</source>
        <translation>Wird zurückgeholt…</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Naast wat terugkwam wordt een verslag bewaard. Controleer belangrijke opnamen ook in je montageprogramma.</source>
        <translation>Neben dem Zurückgeholten wird ein Bericht gespeichert. Prüfe wichtige Aufnahmen auch in deinem Schnittprogramm.</translation>
    </message>
    <message>
        <source>Andere schijf</source>
        <translation>Anderer Datenträger</translation>
    </message>
    <message>
        <source>Terug naar de lijst</source>
        <translation>Zurück zur Liste</translation>
    </message>
    <message>
        <source>Ga verder met onafgemaakte bestanden</source>
        <translation>Mit unfertigen Dateien weitermachen</translation>
    </message>
    <message>
        <source>Toon in map</source>
        <translation>Im Ordner zeigen</translation>
    </message>
    <message>
        <source>Stopt na de huidige stap…</source>
        <translation>Stoppt nach dem aktuellen Schritt…</translation>
    </message>
    <message>
        <source>Pauzeer na deze stap</source>
        <translation>Nach diesem Schritt pausieren</translation>
    </message>
    <message>
        <source>Herbouwd</source>
        <translation>Neu aufgebaut</translation>
    </message>
    <message>
        <source>%@ opname</source>
        <translation>%@ Aufnahme</translation>
    </message>
    <message>
        <source>%@ opnamen</source>
        <translation>%@ Aufnahmen</translation>
    </message>
    <message>
        <source>Toon ze</source>
        <translation>Anzeigen</translation>
    </message>
    <message>
        <source>Teruggekopieerd</source>
        <translation>Zurückkopiert</translation>
    </message>
    <message>
        <source>%@ bestand</source>
        <translation>%@ Datei</translation>
    </message>
    <message>
        <source>%@ bestanden</source>
        <translation>%@ Dateien</translation>
    </message>
    <message>
        <source>%@ beschadigde opname is gekozen en niet herbouwd. Die staat nog in de lijst.</source>
        <translation>%@ beschädigte Aufnahme wurde gewählt und nicht neu aufgebaut. Sie steht noch in der Liste.</translation>
    </message>
    <message>
        <source>%@ beschadigde opnamen zijn gekozen en niet herbouwd. Ze staan nog in de lijst.</source>
        <translation>%@ beschädigte Aufnahmen wurden gewählt und nicht neu aufgebaut. Sie stehen noch in der Liste.</translation>
    </message>
</context>
<context>
    <name>app::SimpleResultRow</name>
    <message>
        <source>Wacht</source>
        <translation>Wartet</translation>
    </message>
    <message>
        <source>Beelden veilig uitlezen</source>
        <translation>Bilder sicher auslesen</translation>
    </message>
    <message>
        <source>Nieuwe BRAW opbouwen</source>
        <translation>Neue BRAW wird erstellt</translation>
    </message>
    <message>
        <source>Controleren met officiële SDK</source>
        <translation>Prüfen mit dem offiziellen SDK</translation>
    </message>
    <message>
        <source>Opgeslagen · steekproeven gecontroleerd</source>
        <translation>Gespeichert · Stichproben geprüft</translation>
    </message>
    <message>
        <source>Niet hersteld</source>
        <translation>Nicht wiederhergestellt</translation>
    </message>
    <message>
        <source>%@ · %@ fps · %@ × %@</source>
        <translation>%@ · %@ fps · %@ × %@</translation>
    </message>
    <message>
        <source>Video %@</source>
        <translation>Videodatei %@</translation>
    </message>
    <message>
        <source>Bestandscontrole</source>
        <translation>Dateiprüfung</translation>
    </message>
    <message>
        <source>SHA-256: %@</source>
        <translation>SHA-256: %@</translation>
    </message>
    <message>
        <source>Deze vingerafdruk controleert het opgeslagen bestand. SDK-steekproeven zijn geen volledige afspeelcontrole.</source>
        <translation>Dieser Fingerabdruck prüft die gespeicherte Datei. SDK-Stichproben sind keine vollständige Wiedergabeprüfung.</translation>
    </message>
</context>
<context>
    <name>app::SimpleDiskStep</name>
    <message>
        <source>Kies je bron</source>
        <translation>Wähle deine Quelle</translation>
    </message>
    <message>
        <source>Vernieuw</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Toon eerdere vondsten</source>
        <translation>Frühere Funde zeigen</translation>
    </message>
    <message>
        <source>Doorzoek deze schijf</source>
        <translation>Diesen Datenträger durchsuchen</translation>
    </message>
    <message>
        <source>De eerste vondsten verschijnen binnen een minuut. Daarna leest Reelkeep de hele schijf één keer, voor opnamen die hun naam kwijt zijn. Bij een schijf van 1 TB kan dat een paar uur duren; je kunt stoppen en later verdergaan.</source>
        <translation>Die ersten Funde erscheinen innerhalb einer Minute. Danach liest Reelkeep den ganzen Datenträger einmal, für Aufnahmen, die ihren Namen verloren haben. Bei 1 TB kann das einige Stunden dauern; du kannst aufhören und später weitermachen.</translation>
    </message>
    <message>
        <source>Werken vanaf een schijfimage</source>
        <translation>Mit einem Datenträgerabbild arbeiten</translation>
    </message>
    <message>
        <source>Heb je al een forensische kopie? Analyseer die image om de oorspronkelijke schijf te ontzien. Direct scannen leest de aangesloten schijf; Reelkeep maakt daarbij niet automatisch een image.</source>
        <translation>Hast du schon eine forensische Kopie? Analysiere dieses Abbild, um den ursprünglichen Datenträger zu schonen. Direktes Scannen liest den angeschlossenen Datenträger; Reelkeep erstellt dabei nicht automatisch ein Abbild.</translation>
    </message>
    <message>
        <source>Kies een bestaande schijfimage…</source>
        <translation>Vorhandenes Datenträgerabbild wählen…</translation>
    </message>
    <message>
        <source>Geen externe schijf gevonden</source>
        <translation>Kein externer Datenträger gefunden</translation>
    </message>
    <message>
        <source>Sluit de schijf aan en kies Vernieuw.</source>
        <translation>Schließen Sie den Datenträger an und wählen Sie Aktualisieren.</translation>
    </message>
    <message>
        <source>Beschermd: het systeem opent deze schijf alleen-lezen, ook als Reelkeep gesloten is.</source>
        <translation>Geschützt: Das System öffnet diesen Datenträger schreibgeschützt, auch wenn Reelkeep geschlossen ist.</translation>
    </message>
    <message>
        <source>Is dit niet de schijf waarvan je wilt herstellen, maar bijvoorbeeld de schijf waar je naartoe exporteert? Kies dan ‘Klaar met deze schijf’.</source>
        <translation>Ist das nicht der Datenträger, von dem du wiederherstellen willst, sondern etwa der, auf den du exportierst? Dann wähle ‚Fertig mit diesem Datenträger‘.</translation>
    </message>
    <message>
        <source>Klaar met deze schijf</source>
        <translation>Fertig mit diesem Datenträger</translation>
    </message>
    <message>
        <source>Stopt de bescherming. Bij de volgende keer aansluiten koppelt het systeem de schijf weer normaal aan.</source>
        <translation>Beendet den Schutz. Beim nächsten Anschließen bindet das System den Datenträger wieder normal ein.</translation>
    </message>
    <message>
        <source>De vorige zoekopdracht is geannuleerd.</source>
        <translation>Die vorige Suche wurde abgebrochen.</translation>
    </message>
    <message>
        <source>Hervat vanaf checkpoint</source>
        <translation>Ab Prüfpunkt fortsetzen</translation>
    </message>
</context>
<context>
    <name>app::RecoveryToolbar</name>
    <message>
        <source>Schijf veilig uitwerpen</source>
        <translation>Datenträger sicher auswerfen</translation>
    </message>
    <message>
        <source>Meer</source>
        <translation>Mehr</translation>
    </message>
    <message>
        <source>Scan bekijken</source>
        <translation>Scan ansehen</translation>
    </message>
    <message>
        <source>Nieuwe scan van deze schijf</source>
        <translation>Neuer Scan dieses Datenträgers</translation>
    </message>
    <message>
        <source>Kies een hele opname van dezelfde camera…</source>
        <translation>Ganze Aufnahme derselben Kamera wählen…</translation>
    </message>
    <message>
        <source>Exporteer diagnostiek…</source>
        <translation>Diagnose exportieren…</translation>
    </message>
    <message>
        <source>Scan verwijderen…</source>
        <translation>Scan löschen…</translation>
    </message>
    <message>
        <source>Meer knoppen</source>
        <translation>Weitere Schaltflächen</translation>
    </message>
</context>
<context>
    <name>app::ErrorAlert</name>
    <message>
        <source>Onbekende fout</source>
        <translation>Unbekannter Fehler</translation>
    </message>
    <message>
        <source>Reelkeep</source>
        <translation>Reelkeep</translation>
    </message>
    <message>
        <source>Sluiten</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>app::NewJobView</name>
    <message>
        <source>Video herstellen</source>
        <translation>Video wiederherstellen</translation>
    </message>
    <message>
        <source>Kies een fysiek aangesloten schijf, beschadigd BRAW-bestand of forensische schijfimage. Reelkeep leest de bron en verzamelt bewijs voor mogelijk herstel.</source>
        <translation>Wähle einen physisch angeschlossenen Datenträger, eine beschädigte BRAW-Datei oder ein forensisches Festplattenabbild. Reelkeep liest die Quelle und sammelt Hinweise für eine mögliche Wiederherstellung.</translation>
    </message>
    <message>
        <source>Kies bron</source>
        <translation>Quelle wählen</translation>
    </message>
    <message>
        <source>Bekijk vondsten</source>
        <translation>Funde ansehen</translation>
    </message>
    <message>
        <source>Herstel</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Bron</source>
        <translation>Quelle</translation>
    </message>
    <message>
        <source>Wat wil je scannen?</source>
        <translation>Was möchtest du scannen?</translation>
    </message>
    <message>
        <source>Optioneel: gezonde BRAW-referentievideo</source>
        <translation>Optional: intaktes BRAW-Referenzvideo</translation>
    </message>
    <message>
        <source>Gezonde BRAW-referentie</source>
        <translation>Intakte BRAW-Referenz</translation>
    </message>
    <message>
        <source>De gekozen bron wordt nooit gewijzigd.</source>
        <translation>Die gewählte Quelle wird nie verändert.</translation>
    </message>
    <message>
        <source>Wis keuze</source>
        <translation>Auswahl löschen</translation>
    </message>
    <message>
        <source>Start veilige scan</source>
        <translation>Sicheren Scan starten</translation>
    </message>
    <message>
        <source>Scan bron</source>
        <translation>Quelle scannen</translation>
    </message>
</context>
<context>
    <name>app::RootView</name>
    <message>
        <source>Vernieuw</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Job niet gevonden</source>
        <translation>Job nicht gefunden</translation>
    </message>
</context>
<context>
    <name>app::SidebarListModel</name>
    <message>
        <source>Nieuwe diagnose</source>
        <translation>Neue Diagnose</translation>
    </message>
    <message>
        <source>Jobs</source>
        <translation>Aufträge</translation>
    </message>
</context>
<context>
    <name>app::SimpleRecoveryView</name>
    <message>
        <source>Stap 1 · Zoeken</source>
        <translation>Schritt 1 · Suchen</translation>
    </message>
    <message>
        <source>Vind je reelkeep terug.</source>
        <translation>Finde deine Aufnahmen wieder.</translation>
    </message>
    <message>
        <source>Begin met de schijf waarop je beelden stonden. Reelkeep leest de bron en bewaart alle resultaten afzonderlijk.</source>
        <translation>Beginne mit dem Datenträger, auf dem deine Aufnahmen waren. Reelkeep liest die Quelle und bewahrt alle Ergebnisse getrennt auf.</translation>
    </message>
    <message>
        <source>Stap 3 · Terughalen</source>
        <translation>Schritt 3 · Zurückholen</translation>
    </message>
    <message>
        <source>Je selectie wordt veilig opgeslagen.</source>
        <translation>Deine Auswahl wird sicher gespeichert.</translation>
    </message>
    <message>
        <source>Reelkeep leest, bouwt op en controleert elke uitvoer. De bron blijft ongewijzigd.</source>
        <translation>Reelkeep liest, baut auf und prüft jede Ausgabe. Die Quelle bleibt unverändert.</translation>
    </message>
    <message>
        <source>Stap 3 · Teruggehaald</source>
        <translation>Schritt 3 · Zurückgeholt</translation>
    </message>
    <message>
        <source>Opgeslagen in %@. Je schijf is alleen gelezen.</source>
        <translation>Gespeichert in %@. Dein Datenträger wurde nur gelesen.</translation>
    </message>
    <message>
        <source>Bekijk per bestand wat is opgeslagen en gecontroleerd. Controleer belangrijke opnamen ook volledig in je montageprogramma.</source>
        <translation>Sieh pro Datei nach, was gespeichert und geprüft wurde. Prüfe wichtige Aufnahmen auch vollständig in deinem Schnittprogramm.</translation>
    </message>
    <message>
        <source>Reelkeep</source>
        <translation>Reelkeep</translation>
    </message>
    <message>
        <source>Uitgeworpen. Je kunt de kabel losmaken.</source>
        <translation>Ausgeworfen. Du kannst das Kabel abziehen.</translation>
    </message>
    <message>
        <source>Voortgang nog niet op schijf bewaard</source>
        <translation>Fortschritt noch nicht auf dem Datenträger gesichert</translation>
    </message>
    <message>
        <source>Kies werkmap…</source>
        <translation>Arbeitsordner wählen…</translation>
    </message>
    <message>
        <source>Deze scan verwijderen?</source>
        <translation>Diesen Scan löschen?</translation>
    </message>
    <message>
        <source>De gevonden video's, voorbeelden en stukken van deze scan worden van deze computer verwijderd. Je schijf wordt niet gewijzigd; je kunt hem later opnieuw scannen.</source>
        <translation>Die gefundenen Videos, Vorschauen und Teile dieses Scans werden von diesem Computer gelöscht. Dein Datenträger wird nicht verändert; du kannst ihn später erneut scannen.</translation>
    </message>
    <message>
        <source>Scan verwijderen</source>
        <translation>Scan löschen</translation>
    </message>
    <message>
        <source>Annuleer</source>
        <translation>Abbrechen</translation>
    </message>
</context>
</TS>
