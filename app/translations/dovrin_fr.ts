<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>app</name>
    <message>
        <source>Bestanden</source>
        <translation>Fichiers</translation>
    </message>
    <message>
        <source>Zonder mapvermelding</source>
        <translation>Sans dossier</translation>
    </message>
    <message>
        <source>Bestand %@</source>
        <translation>Fichier %@</translation>
    </message>
    <message>
        <source>%@ is niet uitgelezen: Reelkeep heeft daarvoor tijdelijk %@ vrij nodig op de systeemschijf van deze computer en er is %@ vrij. Maak daar ruimte vrij en exporteer opnieuw.</source>
        <translation>%@ n’a pas été lu : Reelkeep a besoin temporairement de %@ d’espace libre sur le disque système de cet ordinateur et il y a %@ de libre. Libérez de l’espace et exportez à nouveau.</translation>
    </message>
    <message>
        <source>Bestanden veilig uitlezen (%@ van %@)…</source>
        <translation>Lecture sécurisée des fichiers (%@ sur %@)…</translation>
    </message>
    <message>
        <source>Bestanden zonder mapvermelding uitlezen (%@ van %@)…</source>
        <translation>Lecture des fichiers sans dossier (%@ sur %@)…</translation>
    </message>
    <message>
        <source>Een deel van de bestanden kon niet van de schijf worden gelezen.</source>
        <translation>Certains fichiers n’ont pas pu être lus sur le disque.</translation>
    </message>
    <message>
        <source>%@ gekopieerd bestand lijkt onvolledig of beschadigd en gaat misschien niet open. Het is gekopieerd zoals het op de schijf stond.</source>
        <translation>%@ fichier copié semble incomplet ou endommagé et risque de ne pas s’ouvrir. Il a été copié tel qu’il était sur le disque.</translation>
    </message>
    <message>
        <source>%@ gekopieerde bestanden lijken onvolledig of beschadigd en gaan misschien niet open. Ze zijn gekopieerd zoals ze op de schijf stonden.</source>
        <translation>%@ fichiers copiés semblent incomplets ou endommagés et risquent de ne pas s’ouvrir. Ils ont été copiés tels qu’ils étaient sur le disque.</translation>
    </message>
    <message>
        <source>%@ bestand kon niet worden uitgelezen.</source>
        <translation>%@ fichier n’a pas pu être lu.</translation>
    </message>
    <message>
        <source>%@ bestanden konden niet worden uitgelezen.</source>
        <translation>%@ fichiers n’ont pas pu être lus.</translation>
    </message>
    <message>
        <source>Bestanden kopiëren naar %@…</source>
        <translation>Copie des fichiers vers %@…</translation>
    </message>
    <message>
        <source>Controleren of %@ afspeelt…</source>
        <translation>Vérification de la lecture de %@…</translation>
    </message>
    <message>
        <source>%@ origineel bestand is gecontroleerd, maar het formaat kon niet worden nagekeken. Controleer het in de software van de cameramaker.</source>
        <translation>%@ fichier original a été contrôlé, mais son format n’a pas pu être vérifié. Vérifiez-le dans le logiciel du fabricant de la caméra.</translation>
    </message>
    <message>
        <source>%@ originele bestanden zijn gecontroleerd, maar hun formaat kon niet worden nagekeken. Controleer ze in de software van de cameramaker.</source>
        <translation>%@ fichiers originaux ont été contrôlés, mais leur format n’a pas pu être vérifié. Vérifiez-les dans le logiciel du fabricant de la caméra.</translation>
    </message>
    <message>
        <source>Kies een map op een andere schijf voor de herstelde video's</source>
        <translation>Choisissez un dossier sur un autre disque pour les vidéos récupérées</translation>
    </message>
    <message>
        <source>Kies een map op een andere schijf. Herstelde video's mogen niet naar de beschadigde schijf worden geschreven.</source>
        <translation>Choisissez un dossier sur un autre disque. Les vidéos récupérées ne doivent pas être écrites sur le disque endommagé.</translation>
    </message>
    <message>
        <source>Bestandenlijst kon niet worden gemaakt: %@</source>
        <translation>Impossible de créer la liste des fichiers : %@</translation>
    </message>
    <message>
        <source>De lijst met bestanden kon niet worden gemaakt. Probeer het opnieuw. Lukt het weer niet, exporteer dan de diagnostiek en stuur die naar support.</source>
        <translation>Impossible de créer la liste des fichiers. Réessayez. En cas de nouvel échec, exportez le diagnostic et envoyez-le au support.</translation>
    </message>
    <message>
        <source>Bestandenlijst kon niet worden gelezen: %@</source>
        <translation>Impossible de lire la liste des fichiers : %@</translation>
    </message>
    <message>
        <source>Het bestandenrapport ontbreekt. Probeer de bestandenlijst opnieuw te laden.</source>
        <translation>Le rapport des fichiers est manquant. Essayez de recharger la liste des fichiers.</translation>
    </message>
    <message>
        <source>Zoeken naar bestanden waarvan de naam weg is, is mislukt. Probeer het opnieuw. Lukt het weer niet, exporteer dan de diagnostiek en stuur die naar support.</source>
        <translation>La recherche des fichiers dont le nom a disparu a échoué. Réessayez. En cas de nouvel échec, exportez le diagnostic et envoyez-le au support.</translation>
    </message>
    <message>
        <source>Zoekstatus kon niet worden gelezen: %@</source>
        <translation>Impossible de lire l’état de la recherche : %@</translation>
    </message>
    <message>
        <source>Zoeken zonder mapvermelding kon niet starten: %@</source>
        <translation>Impossible de lancer la recherche des fichiers sans entrée de dossier : %@</translation>
    </message>
    <message>
        <source>Het zoekrapport ontbreekt. Probeer het resultaat opnieuw te laden.</source>
        <translation>Le rapport de recherche est manquant. Essayez de recharger le résultat.</translation>
    </message>
    <message>
        <source>Zoekresultaat kon niet worden gelezen: %@</source>
        <translation>Impossible de lire le résultat de la recherche : %@</translation>
    </message>
    <message>
        <source>Aangemaakt</source>
        <translation>Créé</translation>
    </message>
    <message>
        <source>In wachtrij</source>
        <translation>En file d’attente</translation>
    </message>
    <message>
        <source>Bezig</source>
        <translation>En cours</translation>
    </message>
    <message>
        <source>Gepauzeerd</source>
        <translation>En pause</translation>
    </message>
    <message>
        <source>Voltooid</source>
        <translation>Terminé</translation>
    </message>
    <message>
        <source>Geannuleerd</source>
        <translation>Annulé</translation>
    </message>
    <message>
        <source>Mislukt</source>
        <translation>Échoué</translation>
    </message>
    <message>
        <source>Voorbereiden</source>
        <translation>Préparation</translation>
    </message>
    <message>
        <source>Media scannen</source>
        <translation>Analyse du support</translation>
    </message>
    <message>
        <source>Structuur analyseren</source>
        <translation>Analyse de la structure</translation>
    </message>
    <message>
        <source>Bron opnieuw verifiëren</source>
        <translation>Nouvelle vérification de la source</translation>
    </message>
    <message>
        <source>Kandidaten beoordelen</source>
        <translation>Évaluation des candidats</translation>
    </message>
    <message>
        <source>Previewbewijs voorbereiden</source>
        <translation>Préparation des preuves d’aperçu</translation>
    </message>
    <message>
        <source>Eindcontrole bron</source>
        <translation>Contrôle final de la source</translation>
    </message>
    <message>
        <source>Rapport publiceren</source>
        <translation>Publication du rapport</translation>
    </message>
    <message>
        <source>Afgerond</source>
        <translation>Achevé</translation>
    </message>
    <message>
        <source>Schijf of bestand scannen</source>
        <translation>Analyse du disque ou du fichier</translation>
    </message>
    <message>
        <source>Gevonden video beoordelen</source>
        <translation>Examiner la vidéo trouvée</translation>
    </message>
    <message>
        <source>Videoframes veilig verzamelen</source>
        <translation>Collecte sécurisée des images vidéo</translation>
    </message>
    <message>
        <source>Nieuwe BRAW opbouwen</source>
        <translation>Construction d’un nouveau BRAW</translation>
    </message>
    <message>
        <source>Herstel technisch valideren</source>
        <translation>Validation technique de la récupération</translation>
    </message>
    <message>
        <source>Watermerkpreview maken</source>
        <translation>Création de l’aperçu filigrané</translation>
    </message>
    <message>
        <source>Herstel gereed</source>
        <translation>Récupération prête</translation>
    </message>
    <message>
        <source>Herstel afgewezen door eindcontrole</source>
        <translation>Récupération refusée par le contrôle final</translation>
    </message>
    <message>
        <source>Workflow mislukt</source>
        <translation>Échec du flux de travail</translation>
    </message>
    <message>
        <source>De opgeslagen bestandsmachtigingen zijn onverwacht groot.</source>
        <translation>Les autorisations de fichiers enregistrées sont anormalement volumineuses.</translation>
    </message>
    <message>
        <source>De limiet voor opgeslagen bestandsmachtigingen is bereikt.</source>
        <translation>La limite des autorisations de fichiers enregistrées est atteinte.</translation>
    </message>
    <message>
        <source>Een bestandsmachtiging is onverwacht groot.</source>
        <translation>Une autorisation de fichier est anormalement volumineuse.</translation>
    </message>
    <message>
        <source>Deze delen konden voor deze scan niet worden gecontroleerd. Je scan blijft bewaard.</source>
        <translation>Ces parties n’ont pas pu être vérifiées pour cette analyse. Votre analyse est conservée.</translation>
    </message>
    <message>
        <source>Een preview ontbreekt of is veranderd. Je scan blijft bewaard.</source>
        <translation>Un aperçu est manquant ou a changé. Votre analyse est conservée.</translation>
    </message>
    <message>
        <source>Kies minstens één beschikbaar deel.</source>
        <translation>Choisissez au moins une partie disponible.</translation>
    </message>
    <message>
        <source>Gerepareerd: %@ van %@ beelden opgevuld met beelden ernaast</source>
        <translation>Réparé : %@ images sur %@ complétées à partir des images voisines</translation>
    </message>
    <message>
        <source>Gerepareerd: %@ van %@ beelden opgevuld met beelden ernaast (%@%% van het beeld)</source>
        <translation>Réparé : %@ images sur %@ complétées à partir des images voisines (%@ %% de l’image)</translation>
    </message>
    <message>
        <source>Gerepareerd: %@ van %@ beelden opgevuld met beelden ernaast (minder dan 1%% van het beeld)</source>
        <translation>Réparé : %@ images sur %@ complétées à partir des images voisines (moins de 1 %% de l’image)</translation>
    </message>
    <message>
        <source>%@ beeld laat nog schade zien</source>
        <translation>%@ image présente encore des dommages</translation>
    </message>
    <message>
        <source>%@ beelden laten nog schade zien</source>
        <translation>%@ images présentent encore des dommages</translation>
    </message>
    <message>
        <source>%@; %@</source>
        <translation>%@ ; %@</translation>
    </message>
    <message>
        <source>Automatisch herstel stopte veilig tijdens: %@.</source>
        <translation>La restauration automatique s’est arrêtée en sécurité pendant : %@.</translation>
    </message>
    <message>
        <source>De engine gaf geen veilig read-only schijfdetectiecontract terug. Er wordt niets geopend.</source>
        <translation>Le moteur n’a pas renvoyé de contrat sûr de détection de disque en lecture seule. Rien n’est ouvert.</translation>
    </message>
    <message>
        <source>Bevestig dat deze stap exacte framebytes schrijft, maar nog geen speelbare BRAW maakt.</source>
        <translation>Confirmez que cette étape écrit des octets d’images exacts mais ne crée pas encore de BRAW lisible.</translation>
    </message>
    <message>
        <source>Kies een complete, niet-overlappende videogroep uit de afgeronde diagnose.</source>
        <translation>Choisissez un groupe vidéo complet et sans chevauchement dans le diagnostic terminé.</translation>
    </message>
    <message>
        <source>De extractieresultaten voldeden niet aan de verplichte veiligheidsstatus.</source>
        <translation>Les résultats de l’extraction n’ont pas atteint le statut de sécurité requis.</translation>
    </message>
    <message>
        <source>Bevestig eerst dat de nieuwe BRAW bewust geen audio bevat.</source>
        <translation>Confirmez d’abord que le nouveau BRAW ne contient volontairement pas d’audio.</translation>
    </message>
    <message>
        <source>Maak eerst het exact gevalideerde framepakket voor deze groep.</source>
        <translation>Créez d’abord le paquet d’images validé exactement pour ce groupe.</translation>
    </message>
    <message>
        <source>Kies een gezond, compatibel BRAW-profiel voor containersynthese.</source>
        <translation>Choisissez un profil BRAW sain et compatible pour la synthèse du conteneur.</translation>
    </message>
    <message>
        <source>De synthese-uitkomst voldeed niet aan de verplichte container-, index- of veiligheidscontroles.</source>
        <translation>Le résultat de la synthèse n’a pas passé les contrôles requis de conteneur, d’index ou de sécurité.</translation>
    </message>
    <message>
        <source>Bevestig eerst de read-only SDK-decode van maximaal drie controleframes.</source>
        <translation>Confirmez d’abord le décodage SDK en lecture seule d’au plus trois images de contrôle.</translation>
    </message>
    <message>
        <source>Bouw en valideer eerst de video-only BRAW-container.</source>
        <translation>Construisez et validez d’abord le conteneur BRAW vidéo seule.</translation>
    </message>
    <message>
        <source>De SDK-validatie-uitkomst voldeed niet aan de verplichte veiligheidscontroles.</source>
        <translation>Le résultat de la validation SDK n’a pas passé les contrôles de sécurité requis.</translation>
    </message>
    <message>
        <source>De herstelde BRAW is niet vrijgegeven omdat de officiële SDK-eindcontrole faalde.</source>
        <translation>Le BRAW restauré n’est pas libéré car le contrôle final officiel du SDK a échoué.</translation>
    </message>
    <message>
        <source>Een watermerkpreview kan pas worden gemaakt nadat de herstelde BRAW de officiële SDK-controle heeft doorstaan.</source>
        <translation>Un aperçu filigrané ne peut être créé qu’après que le BRAW restauré a passé le contrôle officiel du SDK.</translation>
    </message>
    <message>
        <source>De preview-uitkomst voldeed niet aan de verplichte hash-, watermerk- of alleen-lezencontroles.</source>
        <translation>Le résultat de l’aperçu n’a pas passé les contrôles requis de hachage, de filigrane ou de lecture seule.</translation>
    </message>
    <message>
        <source>Het fysieke extractiebewijs, de vaste staginglocatie of de SHA-256 kwam niet meer exact overeen.</source>
        <translation>La preuve d’extraction physique, l’emplacement de préparation fixe ou le SHA-256 ne correspondait plus exactement.</translation>
    </message>
    <message>
        <source>Deze schijf komt niet meer overeen met de vorige scan. Start een nieuwe scan om verder te gaan. Je oude resultaten blijven bewaard.</source>
        <translation>Ce disque ne correspond plus à l’analyse précédente. Lancez une nouvelle analyse pour continuer. Vos anciens résultats sont conservés.</translation>
    </message>
    <message>
        <source>Het audio-profiel van de gezonde referentie voldeed niet aan het read-only veiligheidscontract.</source>
        <translation>Le profil audio de la référence saine ne respectait pas le contrat de sécurité en lecture seule.</translation>
    </message>
    <message>
        <source>De schijf veranderde tijdens de veiligheidscontrole. Sluit hem opnieuw aan en probeer nogmaals.</source>
        <translation>Le disque a changé pendant le contrôle de sécurité. Reconnectez-le et réessayez.</translation>
    </message>
    <message>
        <source>De schijf kon niet veilig worden ontkoppeld. Sluit vensters van je bestandsbeheer en apps die de schijf gebruiken en probeer opnieuw.</source>
        <translation>Le disque n’a pas pu être démonté en toute sécurité. Fermez les fenêtres du gestionnaire de fichiers et les apps qui utilisent le disque, puis réessayez.</translation>
    </message>
    <message>
        <source>Er draait al een scan voor deze schijf.</source>
        <translation>Une analyse de ce disque est déjà en cours.</translation>
    </message>
    <message>
        <source>De beveiligde opslag voor het scanrapport kon niet worden voorbereid.</source>
        <translation>Le stockage protégé du rapport d’analyse n’a pas pu être préparé.</translation>
    </message>
    <message>
        <source>De installatiecontrole van Reelkeep mislukte. Installeer de nieuwste app-build opnieuw.</source>
        <translation>Le contrôle de l’installation de Reelkeep a échoué. Réinstallez la dernière version de l’app.</translation>
    </message>
    <message>
        <source>De veilige fysieke scan kon niet worden gestart.</source>
        <translation>L’analyse physique sécurisée n’a pas pu démarrer.</translation>
    </message>
    <message>
        <source>De systeemhelper is geregistreerd en ingeschakeld.</source>
        <translation>L’assistant système est enregistré et activé.</translation>
    </message>
    <message>
        <source>De systeemhelper kon nog niet worden geactiveerd.</source>
        <translation>L’assistant système n’a pas encore pu être activé.</translation>
    </message>
    <message>
        <source>Detectie mislukt: %@</source>
        <translation>Échec de la détection : %@</translation>
    </message>
    <message>
        <source>Schijfdetectie is mislukt: %@</source>
        <translation>La détection des disques a échoué : %@</translation>
    </message>
    <message>
        <source>Detectie geslaagd: %@ externe fysieke schijf gevonden.</source>
        <translation>Détection réussie : %@ disque physique externe trouvé.</translation>
    </message>
    <message>
        <source>Schijfcontrole is mislukt: %@</source>
        <translation>La vérification du disque a échoué : %@</translation>
    </message>
    <message>
        <source>%@ is veilig ontdekt en automatisch geselecteerd; er zijn geen mediabytes geopend.</source>
        <translation>%@ a été détecté en toute sécurité et sélectionné automatiquement ; aucun octet de média n’a été ouvert.</translation>
    </message>
    <message>
        <source>%@ is veilig ontdekt; kies hem hieronder als je hem wilt scannen. Er zijn geen mediabytes geopend.</source>
        <translation>%@ a été détecté en toute sécurité ; choisissez-le ci-dessous si vous voulez l’analyser. Aucun octet de média n’a été ouvert.</translation>
    </message>
    <message>
        <source>Detectie geslaagd: %@ externe fysieke schijven gevonden.</source>
        <translation>Détection réussie : %@ disques physiques externes trouvés.</translation>
    </message>
    <message>
        <source>%@ externe fysieke schijven veilig ontdekt; kies hieronder de juiste schijf. Er zijn geen mediabytes geopend.</source>
        <translation>%@ disques physiques externes détectés en toute sécurité ; choisissez le bon disque ci-dessous. Aucun octet de média n’a été ouvert.</translation>
    </message>
    <message>
        <source>%@ geselecteerd op basis van een stabiele schijfidentiteit.</source>
        <translation>%@ sélectionné d’après une identité de disque stable.</translation>
    </message>
    <message>
        <source>Kies eerst een fysieke schijf.</source>
        <translation>Choisissez d’abord un disque physique.</translation>
    </message>
    <message>
        <source>De root-helper heeft de fysieke schijf uitsluitend-lezen geopend en direct weer gesloten; er zijn nul mediabytes gelezen en nul bronwrites uitgevoerd.</source>
        <translation>L’assistant root a ouvert le disque physique en lecture seule puis l’a refermé aussitôt ; zéro octet de média lu et zéro écriture sur la source.</translation>
    </message>
    <message>
        <source>Schijf is ontkoppeld en klaar voor een toekomstige read-only helper-scan.</source>
        <translation>Le disque est démonté et prêt pour une future analyse en lecture seule par l’assistant.</translation>
    </message>
    <message>
        <source>Schijf klopt, maar is nog gekoppeld. De toekomstige helper ontkoppelt hem vlak voor de scan.</source>
        <translation>Le disque correspond mais est encore monté. L’assistant le démontera juste avant l’analyse.</translation>
    </message>
    <message>
        <source>De geselecteerde schijf is niet meer aangesloten.</source>
        <translation>Le disque sélectionné n’est plus connecté.</translation>
    </message>
    <message>
        <source>De schijf is veilig gecontroleerd, maar nog niet klaar voor direct openen.</source>
        <translation>Le disque a été vérifié en toute sécurité mais n’est pas encore prêt à être ouvert directement.</translation>
    </message>
    <message>
        <source>De schijf kon niet worden beschermd. Koppel hem niet aan in je bestandsbeheer.</source>
        <translation>Le disque n’a pas pu être protégé. Ne le montez pas dans le gestionnaire de fichiers.</translation>
    </message>
    <message>
        <source>Een volume op deze schijf is in gebruik en kon niet alleen-lezen worden gemaakt. Sluit bestanden en vensters van deze schijf en kies Vernieuw.</source>
        <translation>Un volume de ce disque est utilisé et n’a pas pu être mis en lecture seule. Fermez les fichiers et fenêtres de ce disque et choisissez Actualiser.</translation>
    </message>
    <message>
        <source>Deze schijf heeft geen herkenbaar volume. Koppel hem niet aan in je bestandsbeheer; Reelkeep leest hem rechtstreeks.</source>
        <translation>Ce disque n’a aucun volume reconnaissable. Ne le montez pas dans le gestionnaire de fichiers ; Reelkeep le lit directement.</translation>
    </message>
    <message>
        <source>Een benodigd blok voor deze video is veranderd sinds de scan. Deze video is niet uitgelezen. Je kunt andere video's proberen; de scan blijft bewaard.</source>
        <translation>Un bloc nécessaire à cette vidéo a changé depuis l’analyse. Cette vidéo n’a pas été lue. Vous pouvez essayer d’autres vidéos ; l’analyse est conservée.</translation>
    </message>
    <message>
        <source>De opgeslagen blokcontrole is onvolledig of ongeldig. Start een nieuwe scan om deze video veilig uit te lezen; de oude scan blijft bewaard.</source>
        <translation>Le contrôle des blocs enregistré est incomplet ou non valide. Lancez une nouvelle analyse pour lire cette vidéo en toute sécurité ; l’ancienne analyse est conservée.</translation>
    </message>
    <message>
        <source>Automatisch voorbeeld uitgesteld: de schijfsessie is onderbroken. Er is geen nieuwe volledige schijfcontrole gestart.</source>
        <translation>Aperçu automatique reporté : la session du disque a été interrompue. Aucun nouveau contrôle complet du disque n’a été lancé.</translation>
    </message>
    <message>
        <source>Het oude scanrapport bevat onvoldoende gegevens voor een begrensd voorbeeld. De scan blijft behouden.</source>
        <translation>L’ancien rapport d’analyse ne contient pas assez de données pour un aperçu limité. L’analyse est conservée.</translation>
    </message>
    <message>
        <source>De bron is niet bereikbaar. Sluit dezelfde schijf opnieuw aan en probeer nogmaals; de scan is behouden.</source>
        <translation>La source est inaccessible. Reconnectez le même disque et réessayez ; l’analyse est conservée.</translation>
    </message>
    <message>
        <source>De systeemhelper heeft geen toegang tot de bron. Controleer de systeemtoegang en probeer opnieuw.</source>
        <translation>L’assistant système n’a pas accès à la source. Vérifiez l’accès système et réessayez.</translation>
    </message>
    <message>
        <source>Er is onvoldoende tijdelijke opslagruimte. Maak ruimte vrij op de werkschijf en probeer opnieuw.</source>
        <translation>L’espace de stockage temporaire est insuffisant. Libérez de l’espace sur le disque de travail et réessayez.</translation>
    </message>
    <message>
        <source>Het scancheckpoint kan niet worden gelezen met deze engine. Werk de app en systeemhelper samen bij; de scan is behouden.</source>
        <translation>Le point de reprise de l’analyse ne peut pas être lu avec ce moteur. Mettez à jour l’app et l’assistant système ensemble ; l’analyse est conservée.</translation>
    </message>
    <message>
        <source>De opnieuw aangesloten bron kon niet worden bevestigd. Controleer of dezelfde schijf is aangesloten en probeer opnieuw; de scan is behouden.</source>
        <translation>La source reconnectée n’a pas pu être confirmée. Vérifiez que le même disque est connecté et réessayez ; l’analyse est conservée.</translation>
    </message>
    <message>
        <source>Deze scan heeft zijn grens voor mogelijke beelden bereikt. De resultaten zijn bewaard, maar de voorbereiding kan dit onvolledige rapport niet gebruiken. Opnieuw voorbereiden lost dit niet op.</source>
        <translation>Cette analyse a atteint sa limite d’images possibles. Les résultats sont conservés, mais la préparation ne peut pas utiliser ce rapport incomplet. Relancer la préparation n’y changera rien.</translation>
    </message>
    <message>
        <source>De herstelcatalogus kon niet worden opgebouwd uit het scanrapport.</source>
        <translation>Le catalogue de récupération n’a pas pu être construit à partir du rapport d’analyse.</translation>
    </message>
    <message>
        <source>Het extractierapport ontbreekt of kan niet worden gelezen.</source>
        <translation>Le rapport d’extraction est absent ou illisible.</translation>
    </message>
    <message>
        <source>De tijdelijke voorbeeldbestanden konden niet aan de app worden overgedragen.</source>
        <translation>Les fichiers d’aperçu temporaires n’ont pas pu être transmis à l’app.</translation>
    </message>
    <message>
        <source>De systeemhelper heeft het extractierapport of de tijdelijke bestanden afgekeurd.</source>
        <translation>L’assistant système a rejeté le rapport d’extraction ou les fichiers temporaires.</translation>
    </message>
    <message>
        <source>De scanengine kon de geselecteerde beelden niet uitlezen of valideren.</source>
        <translation>Le moteur d’analyse n’a pas pu lire ni valider les images sélectionnées.</translation>
    </message>
    <message>
        <source>De systeemhelper kon de extractie niet starten.</source>
        <translation>L’assistant système n’a pas pu lancer l’extraction.</translation>
    </message>
    <message>
        <source>De extractie is niet voltooid. De bron is niet gewijzigd.</source>
        <translation>L’extraction n’a pas abouti. La source n’a pas été modifiée.</translation>
    </message>
    <message>
        <source>Schijfsessie beveiligen; even wachten tot het systeem de schijf vrijgeeft…</source>
        <translation>Sécurisation de la session du disque ; attente de la libération du disque par le système…</translation>
    </message>
    <message>
        <source>Herstelcatalogus opbouwen uit het scanrapport…</source>
        <translation>Construction du catalogue de récupération à partir du rapport d’analyse…</translation>
    </message>
    <message>
        <source>Schijf controleren. Volgende voorbeelden gebruiken deze controle zolang de schijfsessie geldig blijft.</source>
        <translation>Vérification du disque. Les aperçus suivants utilisent ce contrôle tant que la session du disque reste valide.</translation>
    </message>
    <message>
        <source>Bewaard scanrapport controleren…</source>
        <translation>Vérification du rapport d’analyse enregistré…</translation>
    </message>
    <message>
        <source>Bewaard scanrapport lezen…</source>
        <translation>Lecture du rapport d’analyse enregistré…</translation>
    </message>
    <message>
        <source>Gevonden videogegevens indexeren…</source>
        <translation>Indexation des données vidéo trouvées…</translation>
    </message>
    <message>
        <source>Alleen de benodigde videoblokken controleren en beelden lezen…</source>
        <translation>Vérification des seuls blocs vidéo nécessaires et lecture des images…</translation>
    </message>
    <message>
        <source>Extractie voorbereiden…</source>
        <translation>Préparation de l’extraction…</translation>
    </message>
    <message>
        <source>De schijf komt niet meer overeen met de opgeslagen scan waarop deze zoekactie voortbouwde. Die oude scan blijft bewaard, maar kan niet worden uitgebreid. Start een nieuwe scan van deze schijf.</source>
        <translation>Le disque ne correspond plus à l’analyse enregistrée sur laquelle s’appuyait cette recherche. Cette ancienne analyse est conservée mais ne peut pas être étendue. Lancez une nouvelle analyse de ce disque.</translation>
    </message>
    <message>
        <source>De verbinding met de schijf is weggevallen. Sluit dezelfde schijf opnieuw aan en hervat; het gelezen deel blijft bewaard.</source>
        <translation>La connexion au disque a été perdue. Reconnectez le même disque et reprenez ; la partie déjà lue est conservée.</translation>
    </message>
    <message>
        <source>Er is te weinig vrije ruimte op de interne schijf. Maak ruimte vrij en hervat.</source>
        <translation>L’espace libre sur le disque interne est insuffisant. Libérez de l’espace et reprenez.</translation>
    </message>
    <message>
        <source>De systeemhelper heeft geen toegang tot de schijf. Controleer de systeemtoegang en probeer opnieuw.</source>
        <translation>L’assistant système n’a pas accès au disque. Vérifiez l’accès système et réessayez.</translation>
    </message>
    <message>
        <source>De vorige zoekopdracht is mislukt. Probeer het opnieuw.</source>
        <translation>La recherche précédente a échoué. Réessayez.</translation>
    </message>
    <message>
        <source>Dit referentiebestand gebruikt variabele beeldtiming die nog niet wordt ondersteund. Kies een intact BRAW-referentiebestand met constante beeldtiming van dezelfde camera.</source>
        <translation>Ce fichier de référence utilise une cadence d’images variable, qui n’est pas encore prise en charge. Choisissez un fichier de référence BRAW intact à cadence constante provenant de la même caméra.</translation>
    </message>
    <message>
        <source>Geen intacte video met dezelfde beeldgrootte (%@ × %@) gevonden om de container van te lenen.</source>
        <translation>Aucune vidéo intacte de même taille d’image (%@ × %@) n’a été trouvée pour en emprunter le conteneur.</translation>
    </message>
    <message>
        <source>Annuleren…</source>
        <translation>Annulation…</translation>
    </message>
    <message>
        <source>%@ · %@ videogroep · %@</source>
        <translation>%@ · %@ groupe vidéo · %@</translation>
    </message>
    <message>
        <source>%@ · %@ videogroepen · %@</source>
        <translation>%@ · %@ groupes vidéo · %@</translation>
    </message>
    <message>
        <source>Sluit nu geen schijf aan: Reelkeep bereikt de systeemhelper niet en weet niet of een nieuwe schijf alleen-lezen wordt geopend. Een schijf die al alleen-lezen is geopend blijft dat tot je hem loskoppelt.</source>
        <translation>Ne branchez aucun disque maintenant : Reelkeep ne joint pas l’assistant système et ne sait pas si un nouveau disque sera ouvert en lecture seule. Un disque déjà ouvert en lecture seule le reste jusqu’à ce que vous le débranchiez.</translation>
    </message>
    <message>
        <source>De systeemhelper start. Wacht even met aansluiten.</source>
        <translation>L’assistant système démarre. Attendez un peu avant de brancher.</translation>
    </message>
    <message>
        <source>Wacht even met aansluiten: Reelkeep zet het alleen-lezen openen van schijven aan.</source>
        <translation>Attendez un peu avant de brancher : Reelkeep active l’ouverture des disques en lecture seule.</translation>
    </message>
    <message>
        <source>Nog geen bescherming</source>
        <translation>Pas encore de protection</translation>
    </message>
    <message>
        <source>Bescherming niet bevestigd</source>
        <translation>Protection non confirmée</translation>
    </message>
    <message>
        <source>Schijf niet beschermd</source>
        <translation>Disque non protégé</translation>
    </message>
    <message>
        <source>Bron alleen-lezen</source>
        <translation>Source en lecture seule</translation>
    </message>
    <message>
        <source>Sluit de oorspronkelijke schijf opnieuw aan.</source>
        <translation>Reconnectez le disque d’origine.</translation>
    </message>
    <message>
        <source>De doelschijf kon niet veilig worden vastgesteld.</source>
        <translation>Le disque de destination n’a pas pu être identifié de façon sûre.</translation>
    </message>
    <message>
        <source>De selectie is te groot.</source>
        <translation>La sélection est trop volumineuse.</translation>
    </message>
    <message>
        <source>Vrije ruimte kon niet worden gecontroleerd.</source>
        <translation>L’espace libre n’a pas pu être vérifié.</translation>
    </message>
    <message>
        <source>Naar deze schijf kan niet worden geschreven: hij is alleen-lezen geopend. Beschermt Reelkeep hem als herstelschijf, kies hem dan op het eerste scherm, kies ‘Klaar met deze schijf’ en sluit hem opnieuw aan.</source>
        <translation>Impossible d’écrire sur ce disque : il est ouvert en lecture seule. Si Reelkeep le protège comme disque de récupération, choisissez-le sur le premier écran, choisissez ‘Terminé avec ce disque’ et reconnectez-le.</translation>
    </message>
    <message>
        <source>Kies een map op een andere schijf.</source>
        <translation>Choisissez un dossier sur un autre disque.</translation>
    </message>
    <message>
        <source>Er is geen werkmap ingesteld, dus de uitvoermap kan niet worden gebruikt. Kies in Instellingen een werkmap.</source>
        <translation>Aucun dossier de travail n’est défini : le dossier de sortie ne peut donc pas être utilisé. Choisissez un dossier de travail dans les Réglages.</translation>
    </message>
    <message>
        <source>Onvoldoende vrije ruimte op de doelschijf: %@ nodig, %@ vrij.</source>
        <translation>Espace libre insuffisant sur le disque de destination : %@ nécessaires, %@ disponibles.</translation>
    </message>
    <message>
        <source>Onvoldoende vrije ruimte op de schijf van de werkmap: %@ nodig, %@ vrij. Maak ruimte vrij of kies in Instellingen een andere werkmap.</source>
        <translation>Espace libre insuffisant sur le disque du dossier de travail : %@ nécessaires, %@ disponibles. Libérez de l’espace ou choisissez un autre dossier de travail dans les Réglages.</translation>
    </message>
    <message>
        <source>Onvoldoende vrije ruimte op de systeemschijf van deze computer: Reelkeep heeft daar tijdelijk %@ nodig en er is %@ vrij. Maak ruimte vrij of exporteer minder tegelijk.</source>
        <translation>Espace libre insuffisant sur le disque système de cet ordinateur : Reelkeep y a besoin temporairement de %@ et %@ sont disponibles. Libérez de l’espace ou exportez moins à la fois.</translation>
    </message>
    <message>
        <source>Fysieke extractiestatus kon niet worden vernieuwd: %@</source>
        <translation>Impossible d’actualiser l’état de l’extraction physique : %@</translation>
    </message>
    <message>
        <source>De exacte frame-extractie is klaar en gehasht. De volgende stap maakt hiervan een valide BRAW-container en preview.</source>
        <translation>L’extraction exacte des images est terminée et hachée. L’étape suivante en fait un conteneur BRAW valide et un aperçu.</translation>
    </message>
    <message>
        <source>Fysieke extractiestatus kon niet worden gelezen: %@</source>
        <translation>Impossible de lire l’état des extractions physiques : %@</translation>
    </message>
    <message>
        <source>Fysieke videogroep #%@ is gekozen en kan nu uitsluitend-lezen worden geëxtraheerd.</source>
        <translation>Le groupe vidéo physique n° %@ est choisi et peut maintenant être extrait en lecture seule.</translation>
    </message>
    <message>
        <source>Kies eerst één gevonden videogroep.</source>
        <translation>Choisissez d’abord un des groupes vidéo trouvés.</translation>
    </message>
    <message>
        <source>Groep #%@ wordt nu opnieuw gevalideerd en exact uitgelezen. Dit bewijsbestand is nog geen afspeelbare BRAW.</source>
        <translation>Le groupe n° %@ est maintenant revalidé et lu à l’identique. Ce fichier de preuve n’est pas encore un BRAW lisible.</translation>
    </message>
    <message>
        <source>De fysieke extractie kon niet starten: %@</source>
        <translation>L’extraction physique n’a pas pu démarrer : %@</translation>
    </message>
    <message>
        <source>Fysieke scanstatus kon niet worden vernieuwd: %@</source>
        <translation>Impossible d’actualiser l’état de l’analyse physique : %@</translation>
    </message>
    <message>
        <source>Kies eerst de fysieke schijf die je wilt scannen.</source>
        <translation>Choisissez d’abord le disque physique que vous voulez analyser.</translation>
    </message>
    <message>
        <source>De automatische veiligheidscontrole van de schijf is niet geslaagd.</source>
        <translation>La vérification de sécurité automatique du disque a échoué.</translation>
    </message>
    <message>
        <source>Controleer de geselecteerde fysieke schijf vlak vóór de scan.</source>
        <translation>Vérifiez le disque physique sélectionné juste avant l’analyse.</translation>
    </message>
    <message>
        <source>De fysieke read-only scan is gestart. De schijf blijft ontkoppeld; checkpoint en rapport staan in beveiligde systeemopslag.</source>
        <translation>L’analyse physique en lecture seule a démarré. Le disque reste démonté ; le point de reprise et le rapport sont conservés dans le stockage système protégé.</translation>
    </message>
    <message>
        <source>De fysieke scan kon niet starten: %@</source>
        <translation>L’analyse physique n’a pas pu démarrer : %@</translation>
    </message>
    <message>
        <source>Fysieke scanstatus kon niet worden gelezen: %@</source>
        <translation>Impossible de lire l’état des analyses physiques : %@</translation>
    </message>
    <message>
        <source>Annuleren is mislukt: %@</source>
        <translation>L’annulation a échoué : %@</translation>
    </message>
    <message>
        <source>Hervatten is mislukt: %@</source>
        <translation>La reprise a échoué : %@</translation>
    </message>
    <message>
        <source>De scan is hervat vanaf het brongebonden checkpoint.</source>
        <translation>L’analyse a repris depuis le point de reprise lié à la source.</translation>
    </message>
    <message>
        <source>Jobs konden niet worden geladen: %@</source>
        <translation>Impossible de charger les jobs : %@</translation>
    </message>
    <message>
        <source>Kies eerst een bronbestand.</source>
        <translation>Choisissez d’abord un fichier source.</translation>
    </message>
    <message>
        <source>De werkmap is nog niet beschikbaar.</source>
        <translation>Le dossier de travail n’est pas encore disponible.</translation>
    </message>
    <message>
        <source>Kies eerst de bron voordat je een werkmap kiest.</source>
        <translation>Choisissez la source avant de choisir un dossier de travail.</translation>
    </message>
    <message>
        <source>Job %@ is veilig aangemaakt.</source>
        <translation>Le job %@ a été créé en toute sécurité.</translation>
    </message>
    <message>
        <source>Bestandsmachtiging kon niet worden bewaard: %@</source>
        <translation>Impossible d’enregistrer l’autorisation du fichier : %@</translation>
    </message>
    <message>
        <source>Kies beschadigd BRAW-bestand</source>
        <translation>Choisir le fichier BRAW endommagé</translation>
    </message>
    <message>
        <source>Kies forensische image</source>
        <translation>Choisir l’image forensique</translation>
    </message>
    <message>
        <source>Kies optionele gezonde BRAW-referentie</source>
        <translation>Choisir une référence BRAW saine (facultatif)</translation>
    </message>
    <message>
        <source>Audio van de gezonde referentie kon niet veilig worden geprofileerd: %@</source>
        <translation>L’audio de la référence saine n’a pas pu être profilé en toute sécurité : %@</translation>
    </message>
    <message>
        <source>Kies bestaande Reelkeep-werkmap</source>
        <translation>Choisir un dossier de travail Reelkeep existant</translation>
    </message>
    <message>
        <source>Werkmapmachtiging kon niet worden bewaard: %@</source>
        <translation>Impossible d’enregistrer l’autorisation du dossier de travail : %@</translation>
    </message>
    <message>
        <source>Groep %@ is als exact framepakket geëxtraheerd.</source>
        <translation>Le groupe %@ a été extrait sous forme de paquet d’images exact.</translation>
    </message>
    <message>
        <source>Video-only BRAW voor groep %@ is opgebouwd en structureel gevalideerd.</source>
        <translation>Le BRAW vidéo seule du groupe %@ a été construit et validé structurellement.</translation>
    </message>
    <message>
        <source>De officiële Blackmagic RAW SDK decodeerde alle gekozen controleframes.</source>
        <translation>Le SDK Blackmagic RAW officiel a décodé toutes les images de contrôle choisies.</translation>
    </message>
    <message>
        <source>SDK-validatie is afgerond, maar minimaal één controleframe faalde.</source>
        <translation>La validation par le SDK est terminée, mais au moins une image de contrôle a échoué.</translation>
    </message>
    <message>
        <source>Watermerkpreview met %@ verspreide beelden is klaar.</source>
        <translation>L’aperçu filigrané de %@ images réparties est prêt.</translation>
    </message>
    <message>
        <source>Diagnoserapport kon niet veilig worden geladen: %@</source>
        <translation>Le rapport de diagnostic n’a pas pu être chargé en toute sécurité : %@</translation>
    </message>
    <message>
        <source>De nieuwe BRAW is gevalideerd en de watermerkpreview staat klaar.</source>
        <translation>Le nouveau BRAW est validé et l’aperçu filigrané est prêt.</translation>
    </message>
    <message>
        <source>De nieuwe BRAW is structureel én met de officiële SDK gevalideerd.</source>
        <translation>Le nouveau BRAW est validé structurellement et par le SDK officiel.</translation>
    </message>
    <message>
        <source>Minimaal één SDK-controleframe kon niet betrouwbaar worden verwerkt.</source>
        <translation>Au moins une image de contrôle du SDK n’a pas pu être traitée de manière fiable.</translation>
    </message>
    <message>
        <source>De nieuwe BRAW wacht op de officiële SDK-eindcontrole.</source>
        <translation>Le nouveau BRAW attend le contrôle final par le SDK officiel.</translation>
    </message>
    <message>
        <source>Gevalideerde frames zijn verzameld; containeropbouw volgt.</source>
        <translation>Les images validées ont été rassemblées ; la construction du conteneur suit.</translation>
    </message>
    <message>
        <source>Kies een gevonden videogroep en start het herstel.</source>
        <translation>Choisissez un groupe vidéo trouvé et lancez la récupération.</translation>
    </message>
    <message>
        <source>De scan is niet voltooid.</source>
        <translation>L’analyse ne s’est pas terminée.</translation>
    </message>
    <message>
        <source>Herstel voltooid: de nieuwe BRAW en watermerkpreview staan klaar.</source>
        <translation>Récupération terminée : le nouveau BRAW et l’aperçu filigrané sont prêts.</translation>
    </message>
    <message>
        <source>Fysiek herstel stopte veilig: %@</source>
        <translation>La restauration physique s’est arrêtée en toute sécurité : %@</translation>
    </message>
    <message>
        <source>De herstelmap is geen bestaande lokale map.</source>
        <translation>Le dossier de restauration n’est pas un dossier local existant.</translation>
    </message>
    <message>
        <source>Groep #%@ is als video-only BRAW opgebouwd, door de officiële SDK gevalideerd en als watermerkpreview klaargezet.</source>
        <translation>Le groupe n°%@ a été reconstruit en BRAW vidéo seule, validé par le SDK officiel et préparé comme aperçu filigrané.</translation>
    </message>
    <message>
        <source>Onderbroken bij afsluiten. Je kunt het voorbeeld opnieuw proberen; de scan is behouden.</source>
        <translation>Interrompu à la fermeture. Vous pouvez réessayer l’aperçu ; l’analyse est conservée.</translation>
    </message>
    <message>
        <source>Vorige herstelpoging onderbroken. De scan en eerdere gecontroleerde uitvoer zijn behouden.</source>
        <translation>La restauration précédente a été interrompue. L’analyse et les fichiers déjà vérifiés sont conservés.</translation>
    </message>
    <message>
        <source>Vorige selectie hersteld. Controleer de bestemming en ga verder.</source>
        <translation>Sélection précédente rétablie. Vérifiez la destination et continuez.</translation>
    </message>
    <message>
        <source>De sessie blijft in het geheugen. Sluit de oorspronkelijke bron aan en kies een werkmap op een andere schijf om de voortgang te bewaren. %@</source>
        <translation>La session reste en mémoire. Branchez la source d’origine et choisissez un dossier de travail sur un autre disque pour conserver la progression. %@</translation>
    </message>
    <message>
        <source>De sessie is groter dan 4 MiB.</source>
        <translation>La session dépasse 4 Mio.</translation>
    </message>
    <message>
        <source>Niet alle vondsten konden worden geladen: %@</source>
        <translation>Impossible de charger toutes les trouvailles : %@</translation>
    </message>
    <message>
        <source>Er loopt nog een scan, voorbereiding of export. Wacht tot die klaar is of stop die eerst.</source>
        <translation>Une analyse, une préparation ou une exportation est encore en cours. Attendez qu’elle soit terminée ou arrêtez-la d’abord.</translation>
    </message>
    <message>
        <source>De systeemhelper kon zijn gegevens niet verwijderen. Kies eerst ‘Systeemhelper bijwerken’ en probeer het opnieuw.</source>
        <translation>L’assistant système n’a pas pu supprimer ses données. Choisissez d’abord ‘Mettre à jour l’assistant système’, puis réessayez.</translation>
    </message>
    <message>
        <source>De systeemhelper kon dit niet verwijderen: %@. Verwijder het zo nodig zelf, met beheerdersrechten.</source>
        <translation>L’assistant système n’a pas pu supprimer ceci : %@. Supprimez-le vous-même si nécessaire, avec les droits d’administrateur.</translation>
    </message>
    <message>
        <source>De systeemhelper kon zijn opgeslagen gegevens niet verwijderen. Verwijder ze zo nodig zelf, met beheerdersrechten.</source>
        <translation>L’assistant système n’a pas pu supprimer ses données enregistrées. Supprimez-les vous-même si nécessaire, avec les droits d’administrateur.</translation>
    </message>
    <message>
        <source>De systeemhelper staat uit en kon zijn opgeslagen gegevens niet verwijderen: %@. Zet hem aan en probeer het opnieuw, of verwijder het zelf met beheerdersrechten.</source>
        <translation>L’assistant système est désactivé et n’a pas pu supprimer ses données enregistrées : %@. Activez-le et réessayez, ou supprimez-les vous-même avec les droits d’administrateur.</translation>
    </message>
    <message>
        <source>Niet alles in de gegevensmap kon worden verwijderd: %@.</source>
        <translation>Tout le contenu du dossier de données n’a pas pu être supprimé : %@.</translation>
    </message>
    <message>
        <source>Reelkeep kon niet naar de prullenmand. Verwijder %@ met beheerdersrechten of met het pakketbeheer van je systeem.</source>
        <translation>Reelkeep n’a pas pu être placé dans la corbeille. Supprimez %@ avec les droits d’administrateur ou avec le gestionnaire de paquets de votre système.</translation>
    </message>
    <message>
        <source>Zoeken naar updates mislukte: de updateserver verwees naar een onveilig of ander adres.</source>
        <translation>La recherche de mises à jour a échoué : le serveur de mises à jour a renvoyé vers une adresse non sûre ou différente.</translation>
    </message>
    <message>
        <source>Zoeken naar updates mislukte: het updatebericht is groter dan toegestaan.</source>
        <translation>La recherche de mises à jour a échoué : l’avis de mise à jour dépasse la taille autorisée.</translation>
    </message>
    <message>
        <source>Zoeken naar updates mislukte: de updateserver is niet bereikbaar.</source>
        <translation>La recherche de mises à jour a échoué : le serveur de mises à jour est injoignable.</translation>
    </message>
    <message>
        <source>De download van de update mislukte: de server verwees naar een onveilig of ander adres.</source>
        <translation>Le téléchargement de la mise à jour a échoué : le serveur a renvoyé vers une adresse non sûre ou différente.</translation>
    </message>
    <message>
        <source>De download van de update mislukte: het bestand is niet zo groot als aangekondigd. Er is niets bewaard.</source>
        <translation>Le téléchargement de la mise à jour a échoué : le fichier n’a pas la taille annoncée. Rien n’a été conservé.</translation>
    </message>
    <message>
        <source>De download van de update mislukte: de controlesom van het bestand klopt niet. Er is niets bewaard.</source>
        <translation>Le téléchargement de la mise à jour a échoué : la somme de contrôle du fichier ne correspond pas. Rien n’a été conservé.</translation>
    </message>
    <message>
        <source>De download van de update mislukte: er kon niet in de downloadmap worden geschreven.</source>
        <translation>Le téléchargement de la mise à jour a échoué : impossible d’écrire dans le dossier de téléchargements.</translation>
    </message>
    <message>
        <source>De download van de update mislukte: de server is niet bereikbaar. Er is niets bewaard.</source>
        <translation>Le téléchargement de la mise à jour a échoué : le serveur est injoignable. Rien n’a été conservé.</translation>
    </message>
    <message>
        <source>Video %@: exacte beelden veilig uitlezen…</source>
        <translation>Vidéo %@ : lecture sûre des images exactes…</translation>
    </message>
    <message>
        <source>Video %@: exacte beelden veilig uitlezen… %@</source>
        <translation>Vidéo %@ : lecture sûre des images exactes… %@</translation>
    </message>
    <message>
        <source>Eerder beschikbaar voorbeeld staat niet meer in de cache. Maak het opnieuw met de bewaarde scan.</source>
        <translation>L'aperçu créé auparavant n'est plus dans le cache. Recréez-le à partir de l'analyse enregistrée.</translation>
    </message>
    <message>
        <source>De controle van de beelden is gestopt.</source>
        <translation>La vérification des images a été arrêtée.</translation>
    </message>
    <message>
        <source>Video %@: alle beelden controleren (%@ van %@)…</source>
        <translation>Vidéo %@ : vérification de toutes les images (%@ sur %@)…</translation>
    </message>
    <message>
        <source>Het bestand kon niet worden bewaard omdat de bestandsnaam ongeldig is.</source>
        <translation>Le fichier n’a pas pu être enregistré car le nom de fichier n’est pas valide.</translation>
    </message>
    <message>
        <source>Het bestand kon niet worden bewaard.</source>
        <translation>Le fichier n’a pas pu être enregistré.</translation>
    </message>
    <message>
        <source>Voorbeeld kon niet worden gelezen.</source>
        <translation>L’aperçu n’a pas pu être lu.</translation>
    </message>
    <message>
        <source>STEEKPROEVEN · GEEN DOORLOPENDE VIDEO</source>
        <translation>ÉCHANTILLONS · PAS UNE VIDÉO CONTINUE</translation>
    </message>
    <message>
        <source>Je keuze kon niet worden bewaard. Controleer de vrije ruimte op deze computer.</source>
        <translation>Ton choix n'a pas pu être enregistré. Vérifie l'espace libre sur cet ordinateur.</translation>
    </message>
    <message>
        <source>Je eerdere keuze kon niet worden gelezen. Kies de delen die je wilt bewaren opnieuw.</source>
        <translation>Ton choix précédent n'a pas pu être lu. Choisis à nouveau les parties que tu veux garder.</translation>
    </message>
    <message>
        <source>Dit deel is voorbereid door een eerdere versie van Reelkeep en kan niet worden geëxporteerd. Bereid je beelden opnieuw voor om het te kiezen.</source>
        <translation>Cette partie a été préparée par une version antérieure de Reelkeep et ne peut pas être exportée. Prépare à nouveau tes images pour la choisir.</translation>
    </message>
    <message>
        <source>Dit deel wordt bijgewerkt door de voorbereiding. Kies het zo meteen opnieuw.</source>
        <translation>Cette partie est en cours de mise à jour par la préparation. Choisis-la à nouveau dans un instant.</translation>
    </message>
    <message>
        <source>Je scan is bewaard. Bereid scènes voor vanuit de beeldposities die erin staan.</source>
        <translation>Votre analyse a été enregistrée. Préparez des scènes à partir des positions d’images qu’elle contient.</translation>
    </message>
    <message>
        <source>Het voorbereiden is onderbroken. Ga verder om de bewaarde beelden opnieuw te gebruiken.</source>
        <translation>La préparation a été interrompue. Continuez pour réutiliser les images enregistrées.</translation>
    </message>
    <message>
        <source>De voortgang kon niet worden bewaard: %@</source>
        <translation>La progression n’a pas pu être enregistrée : %@</translation>
    </message>
    <message>
        <source>Voorbereiden gepauzeerd. Je bewaarde beelden worden opnieuw gebruikt als je verdergaat.</source>
        <translation>Préparation en pause. Vos images enregistrées seront réutilisées quand vous continuerez.</translation>
    </message>
    <message>
        <source>Gepauzeerd: je schijf is niet beschikbaar. Ze is losgekoppeld, of de computer is in slaap gegaan. Het voorbereiden gaat vanzelf verder als de schijf terug is.</source>
        <translation>En pause : votre disque n’est pas disponible. Il a été déconnecté, ou l’ordinateur s’est mis en veille. La préparation reprendra d’elle-même quand le disque sera de retour.</translation>
    </message>
    <message>
        <source>Je keuze kon niet worden bewaard: %@</source>
        <translation>Votre choix n’a pas pu être enregistré : %@</translation>
    </message>
    <message>
        <source>Beelden ophalen mislukt: %@</source>
        <translation>Impossible de récupérer les images : %@</translation>
    </message>
    <message>
        <source>De beelden konden niet van de schijf worden gelezen.</source>
        <translation>Les images n’ont pas pu être lues sur le disque.</translation>
    </message>
    <message>
        <source>Toon beelden</source>
        <translation>Afficher les images</translation>
    </message>
    <message>
        <source>Beelden ophalen…</source>
        <translation>Récupération des images…</translation>
    </message>
    <message>
        <source>Veilig lokaal herstel</source>
        <translation>Récupération locale sécurisée</translation>
    </message>
    <message>
        <source>Je bron blijft ongewijzigd</source>
        <translation>Votre source reste inchangée</translation>
    </message>
    <message>
        <source>Beveiligd</source>
        <translation>Protégé</translation>
    </message>
    <message>
        <source>Audio van gezonde referentie controleren…</source>
        <translation>Vérification de l’audio de la référence saine…</translation>
    </message>
    <message>
        <source>Audio-profiel bevestigd: %@ kanalen · %@-bit PCM · %@ Hz</source>
        <translation>Profil audio confirmé : %@ canaux · PCM %@ bits · %@ Hz</translation>
    </message>
    <message>
        <source>Dit bevestigt alleen de referentieparameters. Audio op de beschadigde schijf moet nog apart op eigendom, continuïteit en synchronisatie worden bewezen.</source>
        <translation>Cela ne confirme que les paramètres de référence. L’audio du disque endommagé doit encore être prouvé séparément quant à son appartenance, sa continuité et sa synchronisation.</translation>
    </message>
    <message>
        <source>Referentie-audio is niet geschikt voor de huidige PCM24-analyse.</source>
        <translation>L’audio de référence ne convient pas à l’analyse PCM24 actuelle.</translation>
    </message>
    <message>
        <source>Ontkoppeld</source>
        <translation>Démonté</translation>
    </message>
    <message>
        <source>Nog gekoppeld</source>
        <translation>Encore monté</translation>
    </message>
    <message>
        <source>Geselecteerd</source>
        <translation>Sélectionné</translation>
    </message>
    <message>
        <source>Selecteer deze schijf als bron voor een read-only scan.</source>
        <translation>Sélectionnez ce disque comme source d’une analyse en lecture seule.</translation>
    </message>
    <message>
        <source>vereist</source>
        <translation>requis</translation>
    </message>
    <message>
        <source>Niet geselecteerd</source>
        <translation>Non sélectionné</translation>
    </message>
    <message>
        <source>Kies…</source>
        <translation>Choisir…</translation>
    </message>
    <message>
        <source>Geen werkmap beschikbaar</source>
        <translation>Aucun dossier de travail disponible</translation>
    </message>
    <message>
        <source>Niet geladen</source>
        <translation>Non chargé</translation>
    </message>
    <message>
        <source>Niet geregistreerd</source>
        <translation>Non enregistré</translation>
    </message>
    <message>
        <source>Ingeschakeld</source>
        <translation>Activé</translation>
    </message>
    <message>
        <source>Goedkeuring vereist</source>
        <translation>Approbation requise</translation>
    </message>
    <message>
        <source>Registratie nodig</source>
        <translation>Enregistrement nécessaire</translation>
    </message>
    <message>
        <source>Hulp nodig? Schrijf naar %@</source>
        <translation>Besoin d’aide ? Écrivez à %@</translation>
    </message>
    <message>
        <source>Instellingen</source>
        <translation>Réglages</translation>
    </message>
    <message>
        <source>Over Reelkeep</source>
        <translation>À propos de Reelkeep</translation>
    </message>
    <message>
        <source>Reelkeep Help</source>
        <translation>Aide de Reelkeep</translation>
    </message>
    <message>
        <source>De resultaten van de scan worden nog geladen. Ga verder met voorbereiden als dat klaar is.</source>
        <translation>Les résultats de l’analyse sont encore en cours de chargement. Poursuivez la préparation quand ce sera terminé.</translation>
    </message>
    <message>
        <source>Niet alle groepen van de scan konden worden geladen. Ga verder met voorbereiden om het opnieuw te proberen; een nieuwe scan is niet nodig.</source>
        <translation>Tous les groupes de l’analyse n’ont pas pu être chargés. Poursuivez la préparation pour réessayer ; une nouvelle analyse n’est pas nécessaire.</translation>
    </message>
    <message>
        <source>Het voorbereiden staat op pauze. Je bewaarde beelden worden weer gebruikt als je verdergaat.</source>
        <translation>La préparation est en pause. Vos images enregistrées seront réutilisées quand vous continuerez.</translation>
    </message>
    <message>
        <source>Je gekozen opnamen zijn voorbereid. Kies meer opnamen, of bereid alle beelden voor.</source>
        <translation>Les enregistrements choisis sont préparés. Choisissez d’autres enregistrements ou préparez toutes les images.</translation>
    </message>
    <message>
        <source>Er zijn geen afspeelbare delen voorbereid. Je scan is bewaard; bekijk de details hieronder.</source>
        <translation>Aucune partie lisible n’a été préparée. Votre analyse est conservée ; consultez les détails ci-dessous.</translation>
    </message>
    <message>
        <source>Je delen zijn klaar. Kies de momenten die je wilt bewaren.</source>
        <translation>Vos parties sont prêtes. Choisissez les moments que vous voulez garder.</translation>
    </message>
    <message>
        <source>De delen zijn klaar om te bekijken. Sommige opnamen hebben aandacht nodig; zie de details hieronder.</source>
        <translation>Les parties sont prêtes à être visionnées. Certains enregistrements demandent votre attention ; consultez les détails ci-dessous.</translation>
    </message>
    <message>
        <source>Opname %@: %@</source>
        <translation>Enregistrement %@ : %@</translation>
    </message>
    <message>
        <source>Oude bestandsmachtigingen konden niet worden hersteld; fysieke-schijfdetectie gaat wel door.</source>
        <translation>Les anciennes autorisations de fichiers n'ont pas pu être restaurées ; la détection des disques physiques continue.</translation>
    </message>
    <message>
        <source>Een eerder gekozen map is nu niet bereikbaar, bijvoorbeeld op een schijf die niet is aangesloten. Tot die er weer is gebruikt Reelkeep de standaardmappen.</source>
        <translation>Un dossier choisi auparavant est inaccessible pour l'instant, par exemple sur un disque non connecté. En attendant son retour, Reelkeep utilise les dossiers standard.</translation>
    </message>
    <message>
        <source>De standaardwerkmap kon niet worden voorbereid: %@</source>
        <translation>Le dossier de travail par défaut n'a pas pu être préparé : %@</translation>
    </message>
    <message>
        <source>De systeemhelper is bijgewerkt. Je bestaande scans blijven bewaard.</source>
        <translation>L'assistant système a été mis à jour. Vos analyses existantes sont conservées.</translation>
    </message>
    <message>
        <source>Diagnostiek bewaren</source>
        <translation>Enregistrer le diagnostic</translation>
    </message>
    <message>
        <source>Deze scan kon niet worden verwijderd: %@</source>
        <translation>Impossible de supprimer cette analyse : %@</translation>
    </message>
    <message>
        <source>Deze scan kon niet worden verwijderd; er wordt nog aan gewerkt.</source>
        <translation>Impossible de supprimer cette analyse ; elle est encore en cours de traitement.</translation>
    </message>
    <message>
        <source>Scan verwijderd; %@ vrijgemaakt. De schijf zelf is niet gewijzigd.</source>
        <translation>Analyse supprimée ; %@ libérés. Le disque lui-même n’a pas été modifié.</translation>
    </message>
    <message>
        <source>Het voorbeeld kon niet starten. Controleer de bron en de voltooide scan en probeer opnieuw.</source>
        <translation>L’aperçu n’a pas pu démarrer. Vérifiez la source et l’analyse terminée, puis réessayez.</translation>
    </message>
    <message>
        <source>De werkmap van Reelkeep is niet beschikbaar.</source>
        <translation>Le dossier de travail de Reelkeep n’est pas disponible.</translation>
    </message>
    <message>
        <source>Voorbeeld mislukt: %@</source>
        <translation>Échec de l’aperçu : %@</translation>
    </message>
    <message>
        <source>Voorbeeld geannuleerd.</source>
        <translation>Aperçu annulé.</translation>
    </message>
    <message>
        <source>Video %@: voorbeeld opbouwen met profiel %@…</source>
        <translation>Vidéo %@ : création de l’aperçu avec le profil %@…</translation>
    </message>
    <message>
        <source>De opgebouwde BRAW bevat niet exact de gevonden beelden.</source>
        <translation>Le BRAW reconstruit ne contient pas exactement les images trouvées.</translation>
    </message>
    <message>
        <source>Een deel van de voorbeeldbeelden is beschikbaar. Probeer opnieuw voor de ontbrekende beelden.</source>
        <translation>Une partie des images d’aperçu est disponible. Réessayez pour les images manquantes.</translation>
    </message>
    <message>
        <source>Stoppen is niet bevestigd. De achtergrondopdracht kan nog actief zijn.</source>
        <translation>L'arrêt n'a pas été confirmé. La tâche en arrière-plan est peut-être encore active.</translation>
    </message>
    <message>
        <source>Automatisch voorbeeld overgeslagen om opslag te begrenzen. Je kunt het later zelf starten.</source>
        <translation>Aperçu automatique ignoré pour limiter le stockage. Vous pourrez le lancer vous-même plus tard.</translation>
    </message>
    <message>
        <source>Achtergrondopdracht stoppen…</source>
        <translation>Arrêt de la tâche en arrière-plan…</translation>
    </message>
    <message>
        <source>Video %@: nieuwe BRAW opbouwen met profiel %@…</source>
        <translation>Vidéo %@ : création d’un nouveau BRAW avec le profil %@…</translation>
    </message>
    <message>
        <source>%@ van de %@ beelden konden niet volledig worden gedecodeerd. Het controlerapport is bewaard in %@.</source>
        <translation>%@ des %@ images n’ont pas pu être entièrement décodées. Le rapport de contrôle est conservé dans %@.</translation>
    </message>
    <message>
        <source>Herstel mislukt: %@</source>
        <translation>Échec de la récupération : %@</translation>
    </message>
    <message>
        <source>Video %@: opslaan in %@…</source>
        <translation>Vidéo %@ : enregistrement dans %@…</translation>
    </message>
    <message>
        <source>Alle %@ beelden gedecodeerd. Zonder audio; timing en kleur komen uit referentieprofiel %@. Beeldinhoud en opnamevolgorde zijn niet bevestigd.</source>
        <translation>Les %@ images ont été décodées. Sans audio ; le minutage et la couleur proviennent du profil de référence %@. Le contenu de l’image et l’ordre d’enregistrement ne sont pas confirmés.</translation>
    </message>
    <message>
        <source>Kies eerst minimaal één video of bestand om te herstellen.</source>
        <translation>Choisis d’abord au moins une vidéo ou un fichier à récupérer.</translation>
    </message>
    <message>
        <source>Blackmagic RAW is niet herbouwd: %@</source>
        <translation>Blackmagic RAW n’a pas été reconstruit : %@</translation>
    </message>
    <message>
        <source>Je Blackmagic RAW-opnamen worden herbouwd…</source>
        <translation>Tes enregistrements Blackmagic RAW sont en cours de reconstruction…</translation>
    </message>
    <message>
        <source>Controleer je herstelresultaten.</source>
        <translation>Vérifie les résultats de la récupération.</translation>
    </message>
    <message>
        <source>Er is niets teruggehaald.</source>
        <translation>Rien n’a été récupéré.</translation>
    </message>
    <message>
        <source>%@ onderdeel is terug.</source>
        <translation>%@ élément est de retour.</translation>
    </message>
    <message>
        <source>%@ onderdelen zijn terug.</source>
        <translation>%@ éléments sont de retour.</translation>
    </message>
    <message>
        <source>%@ bestand hersteld en opgeslagen in %@.</source>
        <translation>%@ fichier récupéré et enregistré dans %@.</translation>
    </message>
    <message>
        <source>%@ bestanden hersteld en opgeslagen in %@.</source>
        <translation>%@ fichiers récupérés et enregistrés dans %@.</translation>
    </message>
    <message>
        <source>%@ video hersteld en opgeslagen in %@.</source>
        <translation>%@ vidéo récupérée et enregistrée dans %@.</translation>
    </message>
    <message>
        <source>%@ video's hersteld en opgeslagen in %@.</source>
        <translation>%@ vidéos récupérées et enregistrées dans %@.</translation>
    </message>
    <message>
        <source>Herstel gestopt voordat iets werd opgeslagen.</source>
        <translation>Récupération arrêtée avant tout enregistrement.</translation>
    </message>
    <message>
        <source>Video&apos;s</source>
        <translation>Vidéos</translation>
    </message>
    <message>
        <source>Foto&apos;s</source>
        <translation>Photos</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Son</translation>
    </message>
    <message>
        <source>Documenten</source>
        <translation>Documents</translation>
    </message>
    <message>
        <source>Overig</source>
        <translation>Autres</translation>
    </message>
    <message>
        <source>Nog %@. Met “Alles” kies je deze ook.</source>
        <translation>%@ de plus. « Tout » les choisit aussi.</translation>
    </message>
    <message>
        <source>Toon meer</source>
        <translation>Afficher plus</translation>
    </message>
    <message>
        <source>Herbouwd</source>
        <translation>Reconstruit</translation>
    </message>
    <message>
        <source>%@ komt terug</source>
        <translation>%@ revient</translation>
    </message>
    <message>
        <source>%@ beeld komt terug</source>
        <translation>%@ image revient</translation>
    </message>
    <message>
        <source>%@ beelden komen terug</source>
        <translation>%@ images reviennent</translation>
    </message>
    <message>
        <source>Video %@</source>
        <translation>Vidéo %@</translation>
    </message>
    <message>
        <source>Foto %@</source>
        <translation>Photo %@</translation>
    </message>
    <message>
        <source>Geluid %@</source>
        <translation>Son %@</translation>
    </message>
    <message>
        <source>Document %@</source>
        <translation>Fichier document %@</translation>
    </message>
    <message>
        <source>zonder naam gevonden</source>
        <translation>trouvé sans nom</translation>
    </message>
    <message>
        <source>Stopping disk activity…</source>
        <translation>Arrêt de l’activité du disque…</translation>
    </message>
    <message>
        <source>Keeping the disk protected while it ejects…</source>
        <translation>Le disque reste protégé pendant l’éjection…</translation>
    </message>
    <message>
        <source>Waiting for disk reads to stop…</source>
        <translation>Attente de l’arrêt des lectures du disque…</translation>
    </message>
    <message>
        <source>Ejecting disk…</source>
        <translation>Éjection du disque…</translation>
    </message>
    <message>
        <source>Reelkeep kon het uitwerpen niet voorbereiden. De schijf blijft alleen-lezen beschermd; probeer opnieuw.</source>
        <translation>Reelkeep n’a pas pu préparer l’éjection. Le disque reste protégé en lecture seule ; réessayez.</translation>
    </message>
    <message>
        <source>De schijf is nog in gebruik. Wacht tot de opdrachten zijn gestopt en probeer uitwerpen opnieuw.</source>
        <translation>Le disque est encore utilisé. Attendez l’arrêt des tâches et réessayez l’éjection.</translation>
    </message>
    <message>
        <source>%@ is veilig uitgeworpen. Je kunt de kabel losmaken; je scan en bewaarde voorbeelden blijven behouden. De schijf blijft beschermd en opent de volgende keer weer alleen-lezen.</source>
        <translation>%@ a été éjecté en toute sécurité. Vous pouvez débrancher le câble ; votre analyse et les aperçus enregistrés sont conservés. Le disque reste protégé et s’ouvrira de nouveau en lecture seule la prochaine fois.</translation>
    </message>
    <message>
        <source>%@ is veilig uitgeworpen. Je kunt de kabel losmaken; je scan en bewaarde voorbeelden blijven behouden.</source>
        <translation>%@ a été éjecté en toute sécurité. Vous pouvez débrancher le câble ; votre analyse et les aperçus enregistrés sont conservés.</translation>
    </message>
    <message>
        <source>Gereed</source>
        <translation>Terminé</translation>
    </message>
    <message>
        <source>Bezig met zoeken…</source>
        <translation>Recherche en cours…</translation>
    </message>
    <message>
        <source>Voorbereiden…</source>
        <translation>Préparation…</translation>
    </message>
    <message>
        <source>Klaar voor read-only scan</source>
        <translation>Prêt pour une analyse en lecture seule</translation>
    </message>
    <message>
        <source>Klaar (wordt bij de scan veilig ontkoppeld)</source>
        <translation>Prêt (démonté en toute sécurité pour l’analyse)</translation>
    </message>
    <message>
        <source>Controle vereist</source>
        <translation>Vérification requise</translation>
    </message>
    <message>
        <source>De namen op deze schijf</source>
        <translation>Les noms sur ce disque</translation>
    </message>
    <message>
        <source>konden niet worden gelezen</source>
        <translation>n'ont pas pu être lus</translation>
    </message>
    <message>
        <source>worden gelezen, ongeveer een minuut</source>
        <translation>en cours de lecture, environ une minute</translation>
    </message>
    <message>
        <source>gelezen</source>
        <translation>lu</translation>
    </message>
    <message>
        <source>nog niet gelezen</source>
        <translation>pas encore lu</translation>
    </message>
    <message>
        <source>De hele schijf, voor wat zijn naam kwijt is</source>
        <translation>Le disque entier, pour ce qui a perdu son nom</translation>
    </message>
    <message>
        <source>%@ van %@</source>
        <translation>%@ sur %@</translation>
    </message>
    <message>
        <source>beoordelen wat er gevonden is</source>
        <translation>évaluation de ce qui a été trouvé</translation>
    </message>
    <message>
        <source>nog ongeveer %@</source>
        <translation>encore environ %@</translation>
    </message>
    <message>
        <source>gestopt bij %@</source>
        <translation>arrêté à %@</translation>
    </message>
    <message>
        <source>gestopt</source>
        <translation>arrêté</translation>
    </message>
    <message>
        <source>Bestanden die hun naam kwijt zijn</source>
        <translation>Fichiers qui ont perdu leur nom</translation>
    </message>
    <message>
        <source>er kon niet naar worden gezocht</source>
        <translation>n'ont pas pu être recherchés</translation>
    </message>
    <message>
        <source>%@ gevonden</source>
        <translation>%@ trouvés</translation>
    </message>
    <message>
        <source>begint</source>
        <translation>démarrage</translation>
    </message>
    <message>
        <source>niets gevonden</source>
        <translation>rien trouvé</translation>
    </message>
    <message>
        <source>nog niet gezocht</source>
        <translation>pas encore recherché</translation>
    </message>
    <message>
        <source>nadat de hele schijf is gelezen</source>
        <translation>une fois le disque entier lu</translation>
    </message>
    <message>
        <source>Blackmagic RAW-opnamen</source>
        <translation>Enregistrements Blackmagic RAW</translation>
    </message>
    <message>
        <source>%@ kon niet worden klaargemaakt</source>
        <translation>%@ n'a pas pu être préparé</translation>
    </message>
    <message>
        <source>%@ konden niet worden klaargemaakt</source>
        <translation>%@ n'ont pas pu être préparés</translation>
    </message>
    <message>
        <source>%@ van %@ klaar</source>
        <translation>%@ sur %@ prêts</translation>
    </message>
    <message>
        <source>wacht op je schijf</source>
        <translation>attend votre disque</translation>
    </message>
    <message>
        <source>een eerste blik op elke opname</source>
        <translation>un premier aperçu de chaque enregistrement</translation>
    </message>
    <message>
        <source>een eerste blik op %@ opname</source>
        <translation>un premier aperçu de %@ enregistrement</translation>
    </message>
    <message>
        <source>een eerste blik op %@ opnamen</source>
        <translation>un premier aperçu de %@ enregistrements</translation>
    </message>
    <message>
        <source>deze: %@ van %@ beeld</source>
        <translation>celui-ci : %@ sur %@ image</translation>
    </message>
    <message>
        <source>deze: %@ van %@ beelden</source>
        <translation>celui-ci : %@ sur %@ images</translation>
    </message>
    <message>
        <source>wacht om te worden klaargemaakt</source>
        <translation>en attente de préparation</translation>
    </message>
    <message>
        <source>Blackmagic RAW · %@ · bewaard zoals je het eerder koos</source>
        <translation>Blackmagic RAW · %@ · conservé comme vous l’aviez choisi</translation>
    </message>
    <message>
        <source>Blackmagic RAW · %@ · zonder naam gevonden</source>
        <translation>Blackmagic RAW · %@ · trouvé sans nom</translation>
    </message>
    <message>
        <source>Opname %@</source>
        <translation>Enregistrement %@</translation>
    </message>
    <message>
        <source>ongeveer %@</source>
        <translation>environ %@</translation>
    </message>
    <message>
        <source>Wordt klaargemaakt</source>
        <translation>En préparation</translation>
    </message>
    <message>
        <source>Wordt klaargemaakt · %@%%</source>
        <translation>En préparation · %@%%</translation>
    </message>
    <message>
        <source>Wacht op zijn beurt</source>
        <translation>Attend son tour</translation>
    </message>
    <message>
        <source>Scannerselectie</source>
        <translation>Sélection du scanner</translation>
    </message>
    <message>
        <source>Geschikt</source>
        <translation>Éligible</translation>
    </message>
    <message>
        <source>Alleen bewijs</source>
        <translation>Preuve seulement</translation>
    </message>
    <message>
        <source>%@ bestand is precies zo gekopieerd als het op de schijf stond, en gecontroleerd tegen wat er is gelezen.</source>
        <translation>%@ fichier a été copié exactement tel qu’il était sur le disque, et vérifié par rapport à ce qui a été lu.</translation>
    </message>
    <message>
        <source>%@ bestanden zijn precies zo gekopieerd als ze op de schijf stonden, en gecontroleerd tegen wat er is gelezen.</source>
        <translation>%@ fichiers ont été copiés exactement tels qu’ils étaient sur le disque, et vérifiés par rapport à ce qui a été lu.</translation>
    </message>
    <message>
        <source>%@ van %@ bestand is precies zo gekopieerd als het op de schijf stond.</source>
        <translation>%@ sur %@ fichier a été copié exactement tel qu’il était sur le disque.</translation>
    </message>
    <message>
        <source>%@ van %@ bestanden zijn precies zo gekopieerd als ze op de schijf stonden.</source>
        <translation>%@ sur %@ fichiers ont été copiés exactement tels qu’ils étaient sur le disque.</translation>
    </message>
    <message>
        <source>BRAW-bestand</source>
        <translation>Fichier BRAW</translation>
    </message>
    <message>
        <source>Schijfimage</source>
        <translation>Image disque</translation>
    </message>
    <message>
        <source>Fysieke schijf</source>
        <translation>Disque physique</translation>
    </message>
    <message>
        <source>Beschadigd BRAW-bestand</source>
        <translation>Fichier BRAW endommagé</translation>
    </message>
    <message>
        <source>Forensische schijfimage</source>
        <translation>Image disque forensique</translation>
    </message>
    <message>
        <source>De systeemhelper kan de gekozen schijf ontkoppelen en een hervatbare read-only sectorscan uitvoeren. Rapport en checkpoint blijven in afgeschermde systeemopslag.</source>
        <translation>L’assistant système peut démonter le disque choisi et effectuer une analyse des secteurs en lecture seule pouvant être reprise. Le rapport et le point de reprise restent dans le stockage système protégé.</translation>
    </message>
    <message>
        <source>Een forensische image werkt volledig binnen de veilige app-sandbox.</source>
        <translation>Reelkeep lit lui-même une image forensique, sans l’assistant système.</translation>
    </message>
    <message>
        <source>Video %@: intacte video %@ controleren…</source>
        <translation>Vidéo %@ : vérification de la vidéo intacte %@…</translation>
    </message>
    <message>
        <source>Kies een map op een gezonde schijf met een intacte video van dezelfde camera en instellingen.</source>
        <translation>Choisissez un dossier sur un disque sain contenant une vidéo intacte de la même caméra, avec les mêmes réglages.</translation>
    </message>
    <message>
        <source>Reelkeep gebruikt de opnamen in %@ bij het herbouwen. Haal je opnamen opnieuw terug.</source>
        <translation>Reelkeep utilise les enregistrements de %@ pour la reconstruction. Récupérez à nouveau vos enregistrements.</translation>
    </message>
    <message>
        <source>In deze map staat geen hele opname die Reelkeep kan gebruiken. Kies een map met een opname van dezelfde camera, gemaakt met dezelfde instellingen.</source>
        <translation>Ce dossier ne contient aucun enregistrement complet que Reelkeep puisse utiliser. Choisissez un dossier contenant un enregistrement de la même caméra, réalisé avec les mêmes réglages.</translation>
    </message>
    <message>
        <source>Intacte video&apos;s van dezelfde camera zoeken…</source>
        <translation>Recherche de vidéos intactes de la même caméra…</translation>
    </message>
    <message>
        <source>Video %@: officiële SDK-controle van beeld %@…</source>
        <translation>Vidéo %@ : vérification officielle par le SDK de l’image %@…</translation>
    </message>
    <message>
        <source>Beeld %@ kon niet worden gedecodeerd.</source>
        <translation>L’image %@ n’a pas pu être décodée.</translation>
    </message>
    <message>
        <source>Er kon geen venster worden geopend om een map of bestand te kiezen.</source>
        <translation>Impossible d’ouvrir une fenêtre pour choisir un dossier ou un fichier.</translation>
    </message>
    <message>
        <source>Reelkeep kon zichzelf niet naar %@ kopiëren. Laat een beheerder het daar als root installeren en open het vanaf daar.</source>
        <translation>Reelkeep n’a pas pu se copier dans %@. Demandez à un administrateur de l’y installer en tant que root, puis ouvrez-le depuis cet emplacement.</translation>
    </message>
    <message>
        <source>De systeemhelper kon niet worden afgemeld (%@). Laat een beheerder hem afmelden: als root in een terminal dovrin-helper-registration unregister uitvoeren, uit de map Contents/Library/LaunchServices van Reelkeep.</source>
        <translation>L’assistant système n’a pas pu être désenregistré (%@). Demandez à un administrateur de le faire : exécuter dovrin-helper-registration unregister en tant que root dans un terminal, depuis le dossier Contents/Library/LaunchServices de Reelkeep.</translation>
    </message>
    <message>
        <source>Op deze computer ontbreekt pkexec, waarmee Reelkeep om het wachtwoord van een beheerder vraagt. Laat een beheerder daarom dit commando als root uitvoeren in een terminal en kies daarna ‘Controleer opnieuw’:</source>
        <translation>pkexec, avec lequel Reelkeep demande le mot de passe d’un administrateur, manque sur cet ordinateur. Demandez donc à un administrateur d’exécuter cette commande en tant que root dans un terminal, puis choisissez « Vérifier à nouveau » :</translation>
    </message>
    <message>
        <source>Een beheerder kan de systeemhelper ook zelf registreren: voer dit commando als root uit in een terminal en kies daarna ‘Controleer opnieuw’:</source>
        <translation>Un administrateur peut aussi enregistrer lui-même l’assistant système : exécutez cette commande en tant que root dans un terminal, puis choisissez « Vérifier à nouveau » :</translation>
    </message>
    <message>
        <source>Commando voor de beheerder</source>
        <translation>Commande pour l’administrateur</translation>
    </message>
    <message>
        <source>Kopieer commando</source>
        <translation>Copier la commande</translation>
    </message>
    <message>
        <source>Sluit je schijf nog niet aan. Zonder systeemhelper koppelt Linux hem gewoon aan en kan het erop schrijven. Is hij al aangesloten, laat hem dan zitten en gebruik hem niet.</source>
        <translation>Ne connectez pas encore votre disque. Sans l’assistant système, Linux le monte simplement et peut y écrire. S’il est déjà connecté, laissez-le en place et ne l’utilisez pas.</translation>
    </message>
    <message>
        <source>Sluit je schijf pas nu aan. Schijven die je nu aansluit opent Reelkeep alleen-lezen, zodat Linux er niets op schrijft.</source>
        <translation>Connectez maintenant votre disque. Reelkeep ouvre en lecture seule les disques que vous connectez maintenant, pour que Linux n’y écrive rien.</translation>
    </message>
    <message>
        <source>De standaardmap van Reelkeep op deze computer</source>
        <translation>Le dossier standard de Reelkeep sur cet ordinateur</translation>
    </message>
    <message>
        <source>Linux laat de systeemhelper de schijf nog niet rechtstreeks lezen: systemd schermt zijn dienst af van schijven. Laat een beheerder dat opheffen en probeer de scan opnieuw.</source>
        <translation>Linux ne laisse pas encore l’assistant système lire le disque directement : systemd isole son service des disques. Demandez à un administrateur de lever cette restriction et relancez l’analyse.</translation>
    </message>
    <message>
        <source>Deze build van Reelkeep registreert de systeemhelper niet zelf: dat is bij het bouwen uitgezet. De systeemhelper is wel meegeleverd; een beheerder kan hem registreren met het commando dat Reelkeep toont.</source>
        <translation>Cette version de Reelkeep n’enregistre pas elle-même l’assistant système : cela a été désactivé lors de sa compilation. L’assistant système est bien fourni ; un administrateur peut l’enregistrer avec la commande qu’affiche Reelkeep.</translation>
    </message>
    <message>
        <source>Engineering-build: niet geschikt voor distributie. De systeemhelper is geregistreerd via een ontwikkelaarsinstelling.</source>
        <translation>Version d’ingénierie : ne convient pas à la distribution. L’assistant système a été enregistré au moyen d’un réglage de développeur.</translation>
    </message>
    <message>
        <source>De systeemhelper is geregistreerd, maar systemd heeft hem nog niet aangezet. Kies ‘Zet systeemhelper aan’.</source>
        <translation>L’assistant système est enregistré, mais systemd ne l’a pas encore activé. Choisissez « Activer l’assistant système ».</translation>
    </message>
    <message>
        <source>De fysieke scan kan pas starten nadat de beperkte systeemhelper actief is en via zijn socket gecontroleerd is.</source>
        <translation>L’analyse physique ne peut démarrer qu’une fois l’assistant système restreint actif et vérifié par son socket.</translation>
    </message>
    <message>
        <source>De systeemhelper staat klaar, maar systemd heeft hem nog niet aangezet. Zet hem aan met het wachtwoord van een beheerder (pkexec) en druk daarna opnieuw op Scan.</source>
        <translation>L’assistant système est prêt, mais systemd ne l’a pas encore activé. Activez-le avec le mot de passe d’un administrateur (pkexec), puis appuyez de nouveau sur Analyser.</translation>
    </message>
    <message>
        <source>systemd heeft de bijgewerkte systeemhelper nog niet aangezet. Kies ‘Zet systeemhelper aan’. Je bestaande scans blijven bewaard.</source>
        <translation>systemd n’a pas encore activé l’assistant système mis à jour. Choisissez « Activer l’assistant système ». Vos analyses existantes sont conservées.</translation>
    </message>
    <message>
        <source>Kon niet worden klaargemaakt</source>
        <translation>N’a pas pu être préparée</translation>
    </message>
    <message>
        <source>Niets afspeelbaars gevonden</source>
        <translation>Rien de lisible trouvé</translation>
    </message>
    <message>
        <source>Geen enkel beeld van deze opname kon worden gedecodeerd.</source>
        <translation>Aucune image de cet enregistrement n’a pu être décodée.</translation>
    </message>
    <message>
        <source>De beelden van deze opname vormen geen deel dat afspeelt.</source>
        <translation>Les images de cet enregistrement ne forment aucune partie lisible.</translation>
    </message>
    <message>
        <source>Er is te weinig vrije ruimte in de beveiligde opslag van de systeemhelper op de systeemschijf van deze computer. Maak daar ruimte vrij en probeer opnieuw.</source>
        <translation>Il y a trop peu d'espace libre dans le stockage protégé de l'assistant système sur le disque système de cet ordinateur. Libérez de l'espace à cet endroit et réessayez.</translation>
    </message>
    <message>
        <source>Scène %@</source>
        <translation>Scène n° %@</translation>
    </message>
    <message>
        <source>Opname %@ · deel %@</source>
        <translation>Enregistrement %@ · partie %@</translation>
    </message>
    <message>
        <source>Reelkeep kon de uitgelezen beelden niet controleren: het bestand dat de systeemhelper heeft klaargezet ontbreekt of is onleesbaar. De bron is niet gewijzigd.</source>
        <translation>Reelkeep n'a pas pu vérifier les images lues : le fichier préparé par l'assistant système est manquant ou illisible. La source n'a pas été modifiée.</translation>
    </message>
    <message>
        <source>nog minder dan een minuut</source>
        <translation>encore moins d’une minute</translation>
    </message>
    <message>
        <source>De bestandsbeheerder kon niet worden geopend.</source>
        <translation>Le gestionnaire de fichiers n’a pas pu être ouvert.</translation>
    </message>
</context>
<context>
    <name>app::AppModel</name>
    <message>
        <source>Schijfdetectie is nog niet uitgevoerd.</source>
        <translation>La détection des disques n’a pas encore été effectuée.</translation>
    </message>
</context>
<context>
    <name>app::AutomaticRestoreSteps</name>
    <message>
        <source>videoframes verzamelen</source>
        <translation>collecte des images vidéo</translation>
    </message>
    <message>
        <source>BRAW-container opbouwen</source>
        <translation>construction du conteneur BRAW</translation>
    </message>
    <message>
        <source>officiële SDK-validatie</source>
        <translation>validation SDK officielle</translation>
    </message>
    <message>
        <source>watermerkpreview maken</source>
        <translation>création de l’aperçu filigrané</translation>
    </message>
</context>
<context>
    <name>app::BlackmagicRuntime</name>
    <message>
        <source>%@ of %@</source>
        <translation>%@ ou %@</translation>
    </message>
    <message>
        <source>Op deze schijf staan Blackmagic RAW-opnamen. Om die te tonen en te herbouwen heeft Reelkeep de gratis software ‘Blackmagic RAW %@’ van Blackmagic Design nodig (versie %@). De kopie die in DaVinci Resolve zit, telt niet mee. Installeer het van de supportpagina van Blackmagic Design en kies daarna Controleer opnieuw. Alle andere bestanden werken zonder.</source>
        <translation>Ce disque contient des enregistrements Blackmagic RAW. Pour les afficher et les reconstruire, Reelkeep a besoin du logiciel gratuit ‘Blackmagic RAW %@’ de Blackmagic Design (version %@). La copie incluse dans DaVinci Resolve ne compte pas. Installez-le depuis la page d’assistance de Blackmagic Design, puis choisissez Vérifier à nouveau. Tous les autres fichiers fonctionnent sans.</translation>
    </message>
    <message>
        <source>Op deze schijf staan Blackmagic RAW-opnamen. Op deze Mac staat Blackmagic RAW %@; Reelkeep werkt met versie %@. Installeer een van die versies van de supportpagina van Blackmagic Design, waar elke versie onder haar eigen naam staat, en kies daarna Controleer opnieuw. Alle andere bestanden werken zonder.</source>
        <translation>Ce disque contient des enregistrements Blackmagic RAW. Cet ordinateur dispose de Blackmagic RAW %@ ; Reelkeep fonctionne avec la version %@. Installez l’une de ces versions depuis la page d’assistance de Blackmagic Design, où chaque version figure sous son propre nom, puis choisissez Vérifier à nouveau. Tous les autres fichiers fonctionnent sans.</translation>
    </message>
    <message>
        <source>Op Linux zoekt Reelkeep het in de map %@. Die map en alles erin moeten van root zijn en voor niemand anders te wijzigen.</source>
        <translation>Sous Linux, Reelkeep le cherche dans le dossier %@. Ce dossier et tout ce qu’il contient doivent appartenir à root et n’être modifiables par personne d’autre.</translation>
    </message>
</context>
<context>
    <name>app::BlackmagicRuntimeBanner</name>
    <message>
        <source>Blackmagic RAW installeren</source>
        <translation>Installer Blackmagic RAW</translation>
    </message>
    <message>
        <source>Open de supportpagina van Blackmagic Design</source>
        <translation>Ouvrir la page d’assistance de Blackmagic Design</translation>
    </message>
    <message>
        <source>Controleer opnieuw</source>
        <translation>Vérifier à nouveau</translation>
    </message>
</context>
<context>
    <name>app::BrawSoundTally</name>
    <message>
        <source>Het geluid is mee teruggekomen.</source>
        <translation>Le son est revenu aussi.</translation>
    </message>
    <message>
        <source>%@ ervan heeft het geluid teruggekregen.</source>
        <translation>%@ d’entre eux a retrouvé son son.</translation>
    </message>
    <message>
        <source>%@ ervan hebben het geluid teruggekregen.</source>
        <translation>%@ d’entre eux ont retrouvé leur son.</translation>
    </message>
    <message>
        <source>Waar het geluid verloren ging, is het stil.</source>
        <translation>Là où le son a été perdu, c’est le silence.</translation>
    </message>
    <message>
        <source>In %@ ervan is het geluid stil waar het verloren ging.</source>
        <translation>Dans %@ d’entre eux, le son est silencieux là où il a été perdu.</translation>
    </message>
    <message>
        <source>Alleen beeld: het geluid kon niet worden teruggehaald.</source>
        <translation>Image seule : le son n’a pas pu être récupéré.</translation>
    </message>
    <message>
        <source>Alleen beeld: van geen van deze opnamen kon het geluid worden teruggehaald.</source>
        <translation>Image seule : le son d’aucun de ces enregistrements n’a pu être récupéré.</translation>
    </message>
    <message>
        <source>%@ ervan bevat alleen beeld: het geluid kon niet worden teruggehaald.</source>
        <translation>%@ d’entre eux ne contient que l’image : le son n’a pas pu être récupéré.</translation>
    </message>
    <message>
        <source>%@ ervan bevatten alleen beeld: het geluid kon niet worden teruggehaald.</source>
        <translation>%@ d’entre eux ne contiennent que l’image : le son n’a pas pu être récupéré.</translation>
    </message>
</context>
<context>
    <name>app::CameraRecordingFormat</name>
    <message>
        <source>ARRIRAW-beeld</source>
        <translation>Image ARRIRAW</translation>
    </message>
    <message>
        <source>ARRIRAW HDE-beeld</source>
        <translation>Image ARRIRAW HDE</translation>
    </message>
    <message>
        <source>MXF-video</source>
        <translation>Vidéo MXF</translation>
    </message>
    <message>
        <source>QuickTime-video</source>
        <translation>Vidéo QuickTime</translation>
    </message>
    <message>
        <source>MP4-video</source>
        <translation>Vidéo MP4</translation>
    </message>
    <message>
        <source>Videobestand</source>
        <translation>Fichier vidéo</translation>
    </message>
</context>
<context>
    <name>app::CarvedFileEntry</name>
    <message>
        <source>Volledig bereik gevonden</source>
        <translation>Plage complète trouvée</translation>
    </message>
    <message>
        <source>Beelden zonder bestandsbegin · wordt bij export opgebouwd</source>
        <translation>Images sans début de fichier · reconstruit à l’export</translation>
    </message>
    <message>
        <source>Onvolledig bereik · wordt bij export opgebouwd</source>
        <translation>Plage incomplète · reconstruit à l’export</translation>
    </message>
    <message>
        <source>Onvolledig bereik</source>
        <translation>Plage incomplète</translation>
    </message>
</context>
<context>
    <name>app::CatalogFileEntry</name>
    <message>
        <source>Niet uitleesbaar</source>
        <translation>Illisible</translation>
    </message>
    <message>
        <source>Verwijderd · de plek hoort nu bij een bestand dat nog op de schijf staat</source>
        <translation>Supprimé · l’emplacement appartient désormais à un fichier encore sur le disque</translation>
    </message>
    <message>
        <source>Verwijderd · beschadigd, wordt bij export opgebouwd</source>
        <translation>Supprimé · endommagé, reconstruit à l’export</translation>
    </message>
    <message>
        <source>Op de schijf · beschadigd, wordt bij export opgebouwd</source>
        <translation>Sur le disque · endommagé, reconstruit à l’export</translation>
    </message>
    <message>
        <source>Verwijderd</source>
        <translation>Supprimé</translation>
    </message>
    <message>
        <source>Verwijderd · structuur intact</source>
        <translation>Supprimé · structure intacte</translation>
    </message>
    <message>
        <source>Verwijderd · lege index</source>
        <translation>Supprimé · index vide</translation>
    </message>
    <message>
        <source>Verwijderd · index onvolledig</source>
        <translation>Supprimé · index incomplet</translation>
    </message>
    <message>
        <source>Verwijderd · beschadigd of overschreven</source>
        <translation>Supprimé · endommagé ou écrasé</translation>
    </message>
    <message>
        <source>Staat nog op de schijf</source>
        <translation>Encore sur le disque</translation>
    </message>
    <message>
        <source>Op de schijf · index compleet</source>
        <translation>Sur le disque · index complet</translation>
    </message>
    <message>
        <source>Op de schijf · lege index, opent niet</source>
        <translation>Sur le disque · index vide, ne s’ouvre pas</translation>
    </message>
    <message>
        <source>Op de schijf · index onvolledig</source>
        <translation>Sur le disque · index incomplet</translation>
    </message>
    <message>
        <source>Op de schijf · beschadigd</source>
        <translation>Sur le disque · endommagé</translation>
    </message>
</context>
<context>
    <name>app::ConnectionAdvice</name>
    <message>
        <source>Deze schijf geeft niet twee keer hetzelfde: van %@ stukjes die twee keer gelezen zijn, kwamen er %@ anders terug. Een kaart die het begeeft of een slechte kaartlezer, hub of kabel doet dit, en wat je nu terughaalt kan fouten bevatten die niet in je opnamen zitten. Probeer een andere kaartlezer, poort of kabel en zoek opnieuw. Blijft het zo, breng de kaart dan naar een datarecoverylab.</source>
        <translation>Ce disque ne renvoie pas deux fois la même chose : sur %@ blocs lus deux fois, %@ sont revenus différents. Une carte défaillante ou un mauvais lecteur de cartes, hub ou câble en est la cause, et ce que vous récupérez maintenant peut contenir des erreurs qui ne sont pas dans vos enregistrements. Essayez un autre lecteur de cartes, port ou câble et relancez la recherche. Si cela persiste, confiez la carte à un laboratoire de récupération de données.</translation>
    </message>
    <message>
        <source>Trage verbinding: deze schijf zit op %@, en daarover gaat hoogstens ongeveer %@ per seconde. De hele schijf lezen duurt minstens %@. Een zwakke of oude kabel, een hub of een trage poort doet dit: met een andere kabel of poort kan het vele malen sneller.</source>
        <translation>Connexion lente : ce disque est branché en %@, qui transporte au plus environ %@ par seconde. Lire tout le disque prend au moins %@. Un câble faible ou ancien, un hub ou un port lent en est la cause : avec un autre câble ou port, cela peut aller bien plus vite.</translation>
    </message>
    <message>
        <source>De verbinding met deze schijf viel %@ keer weg. Dat doet een zwakke kabel of een losse stekker. Gebruik een andere kabel of poort voordat je verdergaat.</source>
        <translation>La connexion avec ce disque a été perdue %@ fois. Un câble faible ou une prise mal branchée en est la cause. Utilisez un autre câble ou port avant de continuer.</translation>
    </message>
    <message>
        <source>Er is al %@ bijna niets gelezen. Misschien werkt de schijf aan een beschadigde plek, of is de kabel of poort zwak. Duurt dit voort, stop dan, probeer een andere kabel of poort en ga verder.</source>
        <translation>Presque rien n’a été lu depuis %@. Le disque travaille peut-être sur une zone endommagée, ou le câble ou le port est faible. Si cela dure, arrêtez, essayez un autre câble ou port et reprenez.</translation>
    </message>
    <message>
        <source>Het lezen gaat heel langzaam: %@ per seconde of minder. Dat kan aan de schijf of kaart zelf liggen, of aan een zwakke kabel, kaartlezer of poort. Blijft het zo traag, stop dan, probeer een andere kabel of poort en ga verder.</source>
        <translation>La lecture est très lente : %@ par seconde ou moins. Cela peut venir du disque ou de la carte eux-mêmes, ou d’un câble, lecteur de cartes ou port faible. Si cela reste aussi lent, arrêtez, essayez un autre câble ou port et reprenez.</translation>
    </message>
    <message>
        <source>Trage verbinding: deze schijf zit op %@, en daarover gaat hoogstens ongeveer %@ per seconde. Een zwakke of oude kabel, een hub of een trage poort doet dit: met een andere kabel of poort kan het vele malen sneller.</source>
        <translation>Connexion lente : ce disque est branché en %@, qui transporte au plus environ %@ par seconde. Un câble faible ou ancien, un hub ou un port lent en est la cause : avec un autre câble ou port, cela peut aller bien plus vite.</translation>
    </message>
    <message>
        <source>Er is even bijna niets gelezen. Misschien werkt de schijf aan een beschadigde plek, of is de kabel of poort zwak. Duurt dit voort, stop dan, probeer een andere kabel of poort en ga verder.</source>
        <translation>Pendant un instant, presque rien n’a été lu. Le disque travaille peut-être sur une zone endommagée, ou le câble ou le port est faible. Si cela dure, arrêtez, essayez un autre câble ou port et reprenez.</translation>
    </message>
    <message>
        <source>Er is al een tijd bijna niets gelezen. Misschien werkt de schijf aan een beschadigde plek, of is de kabel of poort zwak. Duurt dit voort, stop dan, probeer een andere kabel of poort en ga verder.</source>
        <translation>Presque rien n’a été lu depuis un moment. Le disque travaille peut-être sur une zone endommagée, ou le câble ou le port est faible. Si cela dure, arrêtez, essayez un autre câble ou port et reprenez.</translation>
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
        <translation>À propos de Reelkeep</translation>
    </message>
    <message>
        <source>Zoek naar updates…</source>
        <translation>Rechercher des mises à jour…</translation>
    </message>
    <message>
        <source>Instellingen…</source>
        <translation>Réglages…</translation>
    </message>
    <message>
        <source>Reelkeep afsluiten</source>
        <translation>Quitter Reelkeep</translation>
    </message>
    <message>
        <source>Archief</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Nieuw venster</source>
        <translation>Nouvelle fenêtre</translation>
    </message>
    <message>
        <source>Nieuwe diagnose</source>
        <translation>Nouveau diagnostic</translation>
    </message>
    <message>
        <source>Vernieuw jobs</source>
        <translation>Actualiser les tâches</translation>
    </message>
    <message>
        <source>Geavanceerde weergave</source>
        <translation>Affichage avancé</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Reelkeep Help</source>
        <translation>Aide de Reelkeep</translation>
    </message>
    <message>
        <source>Meer menu’s</source>
        <translation>Autres menus</translation>
    </message>
</context>
<context>
    <name>app::EngineClientError</name>
    <message>
        <source>De engine-manifest ontbreekt: %@</source>
        <translation>Le manifeste du moteur est absent : %@</translation>
    </message>
    <message>
        <source>De engine-manifest is ongeldig: %@</source>
        <translation>Le manifeste du moteur n’est pas valide : %@</translation>
    </message>
    <message>
        <source>De engine-hash wijkt af (verwacht %@, gevonden %@).</source>
        <translation>Le hachage du moteur diffère (attendu %@, trouvé %@).</translation>
    </message>
    <message>
        <source>De SDK-helper-hash wijkt af (verwacht %@, gevonden %@).</source>
        <translation>Le hachage de l’assistant SDK diffère (attendu %@, trouvé %@).</translation>
    </message>
    <message>
        <source>De rapport-hash wijkt af (verwacht %@, gevonden %@).</source>
        <translation>Le hachage du rapport diffère (attendu %@, trouvé %@).</translation>
    </message>
    <message>
        <source>Engine-opdracht mislukt (status %@): %@</source>
        <translation>La commande du moteur a échoué (statut %@) : %@</translation>
    </message>
    <message>
        <source>Reelkeep kon een eigen tussenresultaat niet lezen. Probeer het opnieuw. Lukt het weer niet, exporteer dan de diagnostiek en stuur die naar support.</source>
        <translation>Reelkeep n’a pas pu lire l’un de ses propres résultats intermédiaires. Réessayez. Si cela échoue encore, exportez les diagnostics et envoyez-les au support.</translation>
    </message>
    <message>
        <source>De gecontroleerde dovrin-engine is niet gevonden. Bouw eerst de release-engine.</source>
        <translation>Le moteur dovrin vérifié est introuvable. Compilez d’abord le moteur de version finale.</translation>
    </message>
    <message>
        <source>De gecontroleerde Blackmagic RAW SDK-helper is niet gevonden.</source>
        <translation>L’assistant SDK Blackmagic RAW vérifié est introuvable.</translation>
    </message>
    <message>
        <source>De engine gaf meer JSON-uitvoer dan de GUI veilig accepteert.</source>
        <translation>Le moteur a produit plus de sortie JSON que l’interface ne peut accepter en toute sécurité.</translation>
    </message>
    <message>
        <source>Deze job draait al vanuit de applicatie.</source>
        <translation>Cette tâche est déjà en cours depuis l’application.</translation>
    </message>
</context>
<context>
    <name>app::FullDiskAccessCard</name>
    <message>
        <source>Werkt het daarna nog niet?</source>
        <translation>Cela ne fonctionne toujours pas ?</translation>
    </message>
    <message>
        <source>Herstart systeemhelper</source>
        <translation>Redémarrer l’assistant système</translation>
    </message>
    <message>
        <source>Dit heb ik gedaan</source>
        <translation>C’est fait</translation>
    </message>
    <message>
        <source>In de map die de eerste knop toont, zet een beheerder in de aanvulling op com.dovrin.privileged-helper.service PrivateDevices=no en DeviceAllow=block-* r, of haalt hij DevicePolicy=closed of strict weg, en voert hij daarna als root systemctl daemon-reload uit. De systeemhelper is DovrinPrivilegedHelper in Contents/Library/LaunchServices van Reelkeep; dovrin leest de schijf. Verplaats niets uit Reelkeep naar een andere map.</source>
        <translation>Dans le dossier qu’affiche le premier bouton, un administrateur définit PrivateDevices=no et DeviceAllow=block-* r dans le complément de com.dovrin.privileged-helper.service, ou retire DevicePolicy=closed ou strict, puis exécute systemctl daemon-reload en tant que root. L’assistant système est DovrinPrivilegedHelper dans Contents/Library/LaunchServices de Reelkeep ; dovrin lit le disque. Ne déplacez rien de Reelkeep vers un autre dossier.</translation>
    </message>
    <message>
        <source>Laatste stap: toegang tot schijven</source>
        <translation>Dernière étape : accès aux disques</translation>
    </message>
    <message>
        <source>Linux laat de systeemhelper je schijf nog niet rechtstreeks lezen: systemd schermt zijn dienst af van schijven. Laat een beheerder dat opheffen en zoek daarna opnieuw.</source>
        <translation>Linux ne laisse pas encore l’assistant système lire votre disque directement : systemd isole son service des disques. Demandez à un administrateur de lever cette restriction, puis relancez la recherche.</translation>
    </message>
    <message>
        <source>Nog één stap: de systeemhelper leest je schijf als root, maar systemd kan zijn dienst van schijven afschermen. Reelkeep kijkt of de dienst schijven mag lezen. Dit scherm gaat vanzelf verder zodra het is gelukt.</source>
        <translation>Encore une étape : l’assistant système lit votre disque en tant que root, mais systemd peut isoler son service des disques. Reelkeep vérifie si le service peut lire les disques. Cet écran passe à la suite tout seul dès que cela fonctionne.</translation>
    </message>
    <message>
        <source>Reelkeep ziet de wijziging vanzelf; opnieuw openen is niet nodig. Daarna kun je zoeken.</source>
        <translation>Reelkeep remarque le changement tout seul ; inutile de le rouvrir. Vous pouvez ensuite lancer la recherche.</translation>
    </message>
    <message>
        <source>Toegang tot schijven nodig</source>
        <translation>Accès aux disques nécessaire</translation>
    </message>
    <message>
        <source>Toon Reelkeep in bestandsbeheer</source>
        <translation>Afficher Reelkeep dans le gestionnaire de fichiers</translation>
    </message>
    <message>
        <source>Toon de instellingen van de systeemhelper</source>
        <translation>Afficher les réglages de l’assistant système</translation>
    </message>
    <message>
        <source>Zoek daarna opnieuw; Reelkeep hoeft daarvoor niet opnieuw te starten.</source>
        <translation>Relancez ensuite la recherche ; Reelkeep n’a pas besoin de redémarrer pour cela.</translation>
    </message>
</context>
<context>
    <name>app::HelperClientFailure</name>
    <message>
        <source>De systeemhelper gaf een antwoord dat Reelkeep niet kan lezen. Start Reelkeep opnieuw.</source>
        <translation>L'assistant système a donné une réponse que Reelkeep ne peut pas lire. Redémarrez Reelkeep.</translation>
    </message>
</context>
<context>
    <name>app::HelperReadinessBanner</name>
    <message>
        <source>Eerst: de systeemhelper installeren</source>
        <translation>D’abord : installer l’assistant système</translation>
    </message>
    <message>
        <source>Installeer systeemhelper</source>
        <translation>Installer l’assistant système</translation>
    </message>
    <message>
        <source>Deze build staat geen helperregistratie toe.</source>
        <translation>Cette version n’autorise pas l’enregistrement de l’assistant.</translation>
    </message>
    <message>
        <source>Systeemhelper bijwerken</source>
        <translation>Mettre à jour l’assistant système</translation>
    </message>
    <message>
        <source>Deze app en de actieve systeemhelper horen niet bij elkaar. Werk de helper bij voordat je verdergaat. Je scans en herstelbestanden blijven bewaard.</source>
        <translation>Cette app et l’assistant système actif ne vont pas ensemble. Mettez l’assistant à jour avant de continuer. Vos analyses et fichiers récupérés sont conservés.</translation>
    </message>
    <message>
        <source>De systeemhelper antwoordt niet zoals deze versie verwacht. Is Reelkeep net bijgewerkt of verplaatst, kies dan ‘Werk systeemhelper bij’. Heb je hem net toegestaan, dan gaat dit scherm vanzelf verder.</source>
        <translation>L’assistant système ne répond pas comme cette version l’attend. Si Reelkeep vient d’être mis à jour ou déplacé, choisissez ‘Mettre à jour l’assistant système’. Si vous venez de l’autoriser, cet écran continue tout seul.</translation>
    </message>
    <message>
        <source>Werk systeemhelper bij</source>
        <translation>Mettre à jour l’assistant système</translation>
    </message>
    <message>
        <source>Controleer opnieuw</source>
        <translation>Vérifier à nouveau</translation>
    </message>
    <message>
        <source>Toestemming nodig</source>
        <translation>Autorisation nécessaire</translation>
    </message>
    <message>
        <source>Wachten op je toestemming…</source>
        <translation>En attente de votre autorisation…</translation>
    </message>
    <message>
        <source>De systeemhelper is nog niet beschikbaar.</source>
        <translation>L’assistant système n’est pas encore disponible.</translation>
    </message>
    <message>
        <source>De systeemhelper staat op zijn plek, maar systemd heeft hem nog niet aangezet. Zet hem aan; pkexec vraagt daarbij om het wachtwoord van een beheerder. Dit scherm gaat vanzelf verder zodra dat is gebeurd.</source>
        <translation>L’assistant système est en place, mais systemd ne l’a pas encore activé. Activez-le ; pkexec demande alors le mot de passe d’un administrateur. Cet écran passe à la suite tout seul dès que c’est fait.</translation>
    </message>
    <message>
        <source>Installeer Reelkeep eerst op zijn vaste plek</source>
        <translation>Installez d’abord Reelkeep à son emplacement fixe</translation>
    </message>
    <message>
        <source>Installeer en open opnieuw</source>
        <translation>Installer et rouvrir</translation>
    </message>
    <message>
        <source>Reelkeep draait nu vanaf een plek die niet alleen een beheerder kan wijzigen, of vanaf een andere schijf. systemd start de systeemhelper als root, dus vanaf daar kan hij niet worden geïnstalleerd of bijgewerkt. Reelkeep kan zichzelf naar %@ kopiëren, met het wachtwoord van een beheerder (pkexec), en daar opnieuw openen.</source>
        <translation>Reelkeep s’exécute actuellement depuis un emplacement que d’autres qu’un administrateur peuvent modifier, ou depuis un autre disque. systemd démarre l’assistant système en tant que root, il ne peut donc pas être installé ni mis à jour depuis cet emplacement. Reelkeep peut se copier dans %@, avec le mot de passe d’un administrateur (pkexec), et se rouvrir depuis cet emplacement.</translation>
    </message>
    <message>
        <source>Reelkeep heeft een systeemhelper nodig om je schijf alleen-lezen te openen en rechtstreeks te lezen. Reelkeep registreert hem bij systemd, dat hem als root start wanneer Reelkeep hem nodig heeft; pkexec vraagt daarvoor om het wachtwoord van een beheerder. Doe dit voordat je de schijf aansluit: tot de helper werkt, koppelt Linux een aangesloten schijf gewoon aan en kan het erop schrijven.</source>
        <translation>Reelkeep a besoin d’un assistant système pour ouvrir votre disque en lecture seule et le lire directement. Reelkeep l’enregistre auprès de systemd, qui le démarre en tant que root chaque fois que Reelkeep en a besoin ; pour cela, pkexec demande le mot de passe d’un administrateur. Faites-le avant de connecter le disque : tant que l’assistant ne fonctionne pas, Linux monte simplement un disque connecté et peut y écrire.</translation>
    </message>
    <message>
        <source>Zet systeemhelper aan</source>
        <translation>Activer l’assistant système</translation>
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
        <translation>Récupérer des enregistrements sur cartes et disques</translation>
    </message>
    <message>
        <source>Kies een schijf of schijfkopie om te beginnen.</source>
        <translation>Choisissez un disque ou une image disque pour commencer.</translation>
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
        <translation>Durée inconnue</translation>
    </message>
    <message>
        <source>minder dan een minuut</source>
        <translation>moins d’une minute</translation>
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
        <translation>Vérification des images trouvées</translation>
    </message>
    <message>
        <source>Gecontroleerde beelden aan de frames koppelen</source>
        <translation>Association des images vérifiées aux trames</translation>
    </message>
    <message>
        <source>Bewaarde gegevens controleren en ontbrekende beelden zoeken</source>
        <translation>Vérification des données enregistrées et recherche des images manquantes</translation>
    </message>
    <message>
        <source>Controleren of de schijf twee keer hetzelfde geeft</source>
        <translation>Vérification que le disque renvoie deux fois la même chose</translation>
    </message>
    <message>
        <source>Schijf lezen en bestanden zoeken</source>
        <translation>Lecture du disque et recherche de fichiers</translation>
    </message>
    <message>
        <source>Doorgang 1 van 2: beelden zoeken</source>
        <translation>Passe 1 sur 2 : recherche d’images</translation>
    </message>
    <message>
        <source>Doorgang 2 van 2: hele schijf controleren</source>
        <translation>Passe 2 sur 2 : vérification du disque entier</translation>
    </message>
    <message>
        <source>Gevonden beelden groeperen</source>
        <translation>Regroupement des images trouvées</translation>
    </message>
    <message>
        <source>Voorbereiden…</source>
        <translation>Préparation…</translation>
    </message>
    <message>
        <source>Annuleren…</source>
        <translation>Annulation…</translation>
    </message>
</context>
<context>
    <name>app::PrivilegedHelperClientError</name>
    <message>
        <source>De systeemhelperinterface kon niet worden geopend.</source>
        <translation>L’interface de l’assistant système n’a pas pu être ouverte.</translation>
    </message>
    <message>
        <source>De systeemhelper gaf geen veilig statuscontract terug.</source>
        <translation>L’assistant système n’a pas renvoyé de contrat d’état sûr.</translation>
    </message>
    <message>
        <source>De systeemhelper hoort bij een andere appversie. Werk de systeemhelper bij om veilig verder te gaan. Bestaande scans blijven behouden.</source>
        <translation>L’assistant système appartient à une autre version de l’app. Mettez à jour l’assistant système pour continuer en toute sécurité. Les analyses existantes sont conservées.</translation>
    </message>
    <message>
        <source>De systeemhelper kon de uitsluitend-lezen apparaatopening niet bewijzen.</source>
        <translation>L’assistant système n’a pas pu prouver que l’appareil a été ouvert en lecture seule.</translation>
    </message>
    <message>
        <source>De systeemhelper gaf geen veilig fysiek-scanjobcontract terug.</source>
        <translation>L’assistant système n’a pas renvoyé de contrat sûr de tâche d’analyse physique.</translation>
    </message>
    <message>
        <source>De systeemhelper gaf geen veilig fysiek-extractiecontract terug.</source>
        <translation>L’assistant système n’a pas renvoyé de contrat sûr d’extraction physique.</translation>
    </message>
    <message>
        <source>De systeemhelper antwoordde niet binnen 30 seconden.</source>
        <translation>L’assistant système n’a pas répondu dans les 30 secondes.</translation>
    </message>
    <message>
        <source>De systeemhelper is niet bereikbaar. Controleer of Reelkeep volledig is geïnstalleerd en probeer opnieuw.</source>
        <translation>L'assistant système est injoignable. Vérifiez que Reelkeep est entièrement installé et réessayez.</translation>
    </message>
    <message>
        <source>De systeemhelper weigert deze app verder te bedienen. Start Reelkeep opnieuw.</source>
        <translation>L'assistant système refuse de continuer à servir cette app. Redémarrez Reelkeep.</translation>
    </message>
    <message>
        <source>De systeemhelper gaf een antwoord dat Reelkeep niet kan lezen. Start Reelkeep opnieuw.</source>
        <translation>L'assistant système a donné une réponse que Reelkeep ne peut pas lire. Redémarrez Reelkeep.</translation>
    </message>
</context>
<context>
    <name>app::PrivilegedHelperRegistrationError</name>
    <message>
        <source>De systeemhelper wordt niet geregistreerd: Reelkeep staat op een plek die niet alleen door de beheerder te wijzigen is (%@). Installeer Reelkeep als beheerder en start het vanaf daar.</source>
        <translation>L’assistant système n’est pas enregistré : Reelkeep se trouve à un emplacement que d’autres que l’administrateur peuvent modifier (%@). Installez Reelkeep en tant qu’administrateur et lancez-le depuis cet emplacement.</translation>
    </message>
    <message>
        <source>Registratie van de systeemhelper mislukt: %@</source>
        <translation>Échec de l’enregistrement de l’assistant système : %@</translation>
    </message>
</context>
<context>
    <name>app::ReelkeepDiagnostic</name>
    <message>
        <source>Technische details</source>
        <translation>Détails techniques</translation>
    </message>
    <message>
        <source>Kopieer details</source>
        <translation>Copier les détails</translation>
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
        <translation>L’analyse enregistrée ne correspond pas à ces données. Les résultats précédents ont été conservés.</translation>
    </message>
</context>
<context>
    <name>app::SourceDisconnected</name>
    <message>
        <source>Sluit de oorspronkelijke schijf opnieuw aan.</source>
        <translation>Reconnectez le disque d’origine.</translation>
    </message>
</context>
<context>
    <name>app::UninstallSection</name>
    <message>
        <source>Reelkeep verwijderen</source>
        <translation>Supprimer Reelkeep</translation>
    </message>
    <message>
        <source>Verwijdert de systeemhelper, de alleen-lezen bescherming van je herstelschijven en wat de helper op deze computer bewaart. Bestanden die je hebt geëxporteerd en je werkmap blijven staan.</source>
        <translation>Supprime l’assistant système, la protection en lecture seule de vos disques de récupération et ce que l’assistant a enregistré sur cet ordinateur. Les fichiers que vous avez exportés et votre dossier de travail sont conservés.</translation>
    </message>
    <message>
        <source>Verwijder ook mijn voorbereide fragmenten, selecties en instellingen</source>
        <translation>Supprimer aussi mes fragments préparés, mes sélections et mes réglages</translation>
    </message>
    <message>
        <source>Verwijder van deze computer…</source>
        <translation>Supprimer de cet ordinateur…</translation>
    </message>
    <message>
        <source>Er loopt nog een scan, voorbereiding of export. Wacht tot die klaar is of stop die eerst.</source>
        <translation>Une analyse, une préparation ou une exportation est encore en cours. Attendez qu’elle soit terminée ou arrêtez-la d’abord.</translation>
    </message>
    <message>
        <source>Reelkeep van deze computer verwijderen?</source>
        <translation>Supprimer Reelkeep de cet ordinateur ?</translation>
    </message>
    <message>
        <source>Herstelschijven worden daarna niet meer alleen-lezen aangekoppeld. Scans op deze computer zijn daarna weg; de schijven zelf blijven ongewijzigd.</source>
        <translation>Les disques de récupération ne seront plus montés en lecture seule. Les analyses sur cet ordinateur seront supprimées ; les disques eux-mêmes restent inchangés.</translation>
    </message>
    <message>
        <source>Verwijder</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Annuleer</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>De systeemonderdelen zijn verwijderd.</source>
        <translation>Les composants système ont été supprimés.</translation>
    </message>
    <message>
        <source>Verplaats Reelkeep naar de prullenmand en sluit af</source>
        <translation>Placer Reelkeep dans la corbeille et quitter</translation>
    </message>
</context>
<context>
    <name>app::OriginalFileExport</name>
    <message>
        <source>%@ gekopieerde opname heeft een lege beeldenlijst en gaat zo niet open. De inhoud is ongewijzigd gekopieerd. Biedt de lijst aan om haar te herbouwen, kies haar daar dan opnieuw.</source>
        <translation>%@ enregistrement copié a une liste d’images vide et ne s’ouvre pas ainsi. Son contenu a été copié sans modification. Si la liste propose de le reconstruire, choisissez-le à nouveau là.</translation>
    </message>
    <message>
        <source>%@ gekopieerde opnamen hebben een lege beeldenlijst en gaan zo niet open. De inhoud is ongewijzigd gekopieerd. Biedt de lijst aan om ze te herbouwen, kies ze daar dan opnieuw.</source>
        <translation>%@ enregistrements copiés ont une liste d’images vide et ne s’ouvrent pas ainsi. Leur contenu a été copié sans modification. Si la liste propose de les reconstruire, choisissez-les à nouveau là.</translation>
    </message>
    <message>
        <source>%@ gekopieerde opname staat maar voor een deel in haar beeldenlijst. Ze gaat misschien open, maar wat na het laatste beeld in die lijst komt, wordt niet afgespeeld.</source>
        <translation>%@ enregistrement copié ne figure qu’en partie dans sa liste d’images. Il s’ouvrira peut-être, mais ce qui suit la dernière image de cette liste ne sera pas lu.</translation>
    </message>
    <message>
        <source>%@ gekopieerde opnamen staan maar voor een deel in hun beeldenlijst. Ze gaan misschien open, maar wat na het laatste beeld in die lijst komt, wordt niet afgespeeld.</source>
        <translation>%@ enregistrements copiés ne figurent qu’en partie dans leur liste d’images. Ils s’ouvriront peut-être, mais ce qui suit la dernière image de cette liste ne sera pas lu.</translation>
    </message>
    <message>
        <source>%@ herbouwd beeld</source>
        <translation>%@ image reconstruite</translation>
    </message>
    <message>
        <source>%@ herbouwde beelden</source>
        <translation>%@ images reconstruites</translation>
    </message>
    <message>
        <source>%@ beschadigde ProRes-opname is beeld voor beeld herbouwd en naast de kopie bewaard als "(rebuilt).mov": %@, waarvan %@ hersteld met delen van het beeld ernaast en %@ ontbrekend en getoond als het beeld ervoor.</source>
        <translation>%@ enregistrement ProRes endommagé a été reconstruit image par image et enregistré à côté de la copie sous "(rebuilt).mov" : %@, dont %@ réparée avec des parties de l’image voisine et %@ manquante et affichée comme l’image précédente.</translation>
    </message>
    <message>
        <source>%@ beschadigde ProRes-opname is beeld voor beeld herbouwd en naast de kopie bewaard als "(rebuilt).mov": %@, waarvan %@ hersteld met delen van de beelden ernaast en %@ ontbrekend en getoond als het beeld ervoor.</source>
        <translation>%@ enregistrement ProRes endommagé a été reconstruit image par image et enregistré à côté de la copie sous "(rebuilt).mov" : %@, dont %@ réparées avec des parties des images voisines et %@ manquantes et affichées comme l’image précédente.</translation>
    </message>
    <message>
        <source>%@ beschadigde ProRes-opnamen zijn beeld voor beeld herbouwd en naast hun kopieën bewaard als "(rebuilt).mov": %@, waarvan %@ hersteld met delen van het beeld ernaast en %@ ontbrekend en getoond als het beeld ervoor.</source>
        <translation>%@ enregistrements ProRes endommagés ont été reconstruits image par image et enregistrés à côté de leurs copies sous "(rebuilt).mov" : %@, dont %@ réparée avec des parties de l’image voisine et %@ manquantes et affichées comme l’image précédente.</translation>
    </message>
    <message>
        <source>%@ beschadigde ProRes-opnamen zijn beeld voor beeld herbouwd en naast hun kopieën bewaard als "(rebuilt).mov": %@, waarvan %@ hersteld met delen van de beelden ernaast en %@ ontbrekend en getoond als het beeld ervoor.</source>
        <translation>%@ enregistrements ProRes endommagés ont été reconstruits image par image et enregistrés à côté de leurs copies sous "(rebuilt).mov" : %@, dont %@ réparées avec des parties des images voisines et %@ manquantes et affichées comme l’image précédente.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname heeft het geluid behouden zoals het is opgenomen.</source>
        <translation>%@ enregistrement reconstruit a conservé son son tel qu’il a été enregistré.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen hebben het geluid behouden zoals het is opgenomen.</source>
        <translation>%@ enregistrements reconstruits ont conservé leur son tel qu’il a été enregistré.</translation>
    </message>
    <message>
        <source>Het geluid is stil waar het in het verloren deel lag.</source>
        <translation>Le son est muet là où il se trouvait dans la partie perdue.</translation>
    </message>
    <message>
        <source>In %@ ervan is het geluid stil waar het in het verloren deel lag.</source>
        <translation>Dans %@ d’entre eux, le son est muet là où il se trouvait dans la partie perdue.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname bevat alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opname was dat niet zo, of ze had geen geluid.</source>
        <translation>%@ enregistrement reconstruit ne contient que l’image. Le son est conservé quand la propre liste d’images de l’enregistrement a survécu, ou quand le fichier lui-même indique où se trouve le son, comme le fait un fichier MXF ; pour cet enregistrement ce n’était pas le cas, ou il n’avait pas de son.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen bevatten alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opnamen was dat niet zo, of ze hadden geen geluid.</source>
        <translation>%@ enregistrements reconstruits ne contiennent que l’image. Le son est conservé quand la propre liste d’images de l’enregistrement a survécu, ou quand le fichier lui-même indique où se trouve le son, comme le fait un fichier MXF ; pour ces enregistrements ce n’était pas le cas, ou ils n’avaient pas de son.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname zegt niet met welke beeldsnelheid ze is opgenomen en staat op 25 beelden per seconde. Stel de juiste snelheid in je montagesoftware in als ze te snel of te langzaam afspeelt.</source>
        <translation>%@ enregistrement reconstruit n’indique pas à quelle cadence il a été enregistré et est réglé sur 25 images par seconde. Réglez la bonne cadence dans votre logiciel de montage s’il est lu trop vite ou trop lentement.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen zeggen niet met welke beeldsnelheid ze zijn opgenomen en staan op 25 beelden per seconde. Stel de juiste snelheid in je montagesoftware in als ze te snel of te langzaam afspelen.</source>
        <translation>%@ enregistrements reconstruits n’indiquent pas à quelle cadence ils ont été enregistrés et sont réglés sur 25 images par seconde. Réglez la bonne cadence dans votre logiciel de montage s’ils sont lus trop vite ou trop lentement.</translation>
    </message>
    <message>
        <source>%@ beschadigde H.264-, H.265- of MPEG-2-opname is herbouwd en naast de kopie bewaard als "(rebuilt).mov": %@ beeld precies zoals opgenomen bewaard.</source>
        <translation>%@ enregistrement H.264, H.265 ou MPEG-2 endommagé a été reconstruit et enregistré à côté de la copie sous "(rebuilt).mov" : %@ image conservée exactement telle qu’enregistrée.</translation>
    </message>
    <message>
        <source>%@ beschadigde H.264-, H.265- of MPEG-2-opname is herbouwd en naast de kopie bewaard als "(rebuilt).mov": %@ beelden precies zoals opgenomen bewaard.</source>
        <translation>%@ enregistrement H.264, H.265 ou MPEG-2 endommagé a été reconstruit et enregistré à côté de la copie sous "(rebuilt).mov" : %@ images conservées exactement telles qu’enregistrées.</translation>
    </message>
    <message>
        <source>%@ beschadigde H.264-, H.265- of MPEG-2-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).mov": %@ beeld precies zoals opgenomen bewaard.</source>
        <translation>%@ enregistrements H.264, H.265 ou MPEG-2 endommagés ont été reconstruits et enregistrés à côté de leurs copies sous "(rebuilt).mov" : %@ image conservée exactement telle qu’enregistrée.</translation>
    </message>
    <message>
        <source>%@ beschadigde H.264-, H.265- of MPEG-2-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).mov": %@ beelden precies zoals opgenomen bewaard.</source>
        <translation>%@ enregistrements H.264, H.265 ou MPEG-2 endommagés ont été reconstruits et enregistrés à côté de leurs copies sous "(rebuilt).mov" : %@ images conservées exactement telles qu’enregistrées.</translation>
    </message>
    <message>
        <source>%@ beeld kon niet worden bewaard (beschadigd, ontbrekend of gebouwd op een beeld dat dat is): het beeld ervoor blijft zo lang staan.</source>
        <translation>%@ image n’a pas pu être conservée (endommagée, manquante ou construite sur une image qui l’est) : l’image précédente reste affichée aussi longtemps.</translation>
    </message>
    <message>
        <source>%@ beelden konden niet worden bewaard (beschadigd, ontbrekend of gebouwd op een beeld dat dat is): het beeld ervoor blijft zo lang staan.</source>
        <translation>%@ images n’ont pas pu être conservées (endommagées, manquantes ou construites sur une image qui l’est) : l’image précédente reste affichée aussi longtemps.</translation>
    </message>
    <message>
        <source>Ze heeft het geluid behouden zoals het is opgenomen.</source>
        <translation>Il a conservé son son tel qu’il a été enregistré.</translation>
    </message>
    <message>
        <source>%@ ervan heeft het geluid behouden zoals het is opgenomen.</source>
        <translation>%@ d’entre eux a conservé son son tel qu’il a été enregistré.</translation>
    </message>
    <message>
        <source>%@ ervan hebben het geluid behouden zoals het is opgenomen.</source>
        <translation>%@ d’entre eux ont conservé leur son tel qu’il a été enregistré.</translation>
    </message>
    <message>
        <source>In %@ is het geluid stil waar het in het verloren deel lag.</source>
        <translation>Dans %@, le son est muet là où il se trouvait dans la partie perdue.</translation>
    </message>
    <message>
        <source>%@ ervan bevat alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opname was dat niet zo, of ze had geen geluid.</source>
        <translation>%@ d’entre eux ne contient que l’image. Le son est conservé quand la propre liste d’images de l’enregistrement a survécu, ou quand le fichier lui-même indique où se trouve le son, comme le fait un fichier MXF ; pour cet enregistrement ce n’était pas le cas, ou il n’avait pas de son.</translation>
    </message>
    <message>
        <source>%@ ervan bevatten alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opnamen was dat niet zo, of ze hadden geen geluid.</source>
        <translation>%@ d’entre eux ne contiennent que l’image. Le son est conservé quand la propre liste d’images de l’enregistrement a survécu, ou quand le fichier lui-même indique où se trouve le son, comme le fait un fichier MXF ; pour ces enregistrements ce n’était pas le cas, ou ils n’avaient pas de son.</translation>
    </message>
    <message>
        <source>%@ opname is niet herbouwd: wat nodig is om de beelden te lezen, staat er niet meer in. Een camera bewaart dat in de lijst met beelden van de opname, of in het eerste beeld. Exporteer de opname samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw.</source>
        <translation>%@ enregistrement n’a pas été reconstruit : ce qu’il faut pour lire ses images n’y figure plus. Une caméra le garde dans la liste d’images de l’enregistrement, ou dans la première image. Exportez l’enregistrement avec un enregistrement entier de la même caméra aux mêmes réglages, ou choisissez un dossier contenant un tel enregistrement via ‘Choisir un enregistrement entier de la même caméra…’ dans le menu à côté du disque, puis exportez à nouveau.</translation>
    </message>
    <message>
        <source>%@ opnamen zijn niet herbouwd: wat nodig is om hun beelden te lezen, staat er niet meer in. Een camera bewaart dat in de lijst met beelden van de opname, of in het eerste beeld. Exporteer ze samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw.</source>
        <translation>%@ enregistrements n’ont pas été reconstruits : ce qu’il faut pour lire leurs images n’y figure plus. Une caméra le garde dans la liste d’images de l’enregistrement, ou dans la première image. Exportez-les avec un enregistrement entier de la même caméra aux mêmes réglages, ou choisissez un dossier contenant un tel enregistrement via ‘Choisir un enregistrement entier de la même caméra…’ dans le menu à côté du disque, puis exportez à nouveau.</translation>
    </message>
    <message>
        <source>%@ beschadigde RED-opname is herbouwd en naast de kopie bewaard als "(rebuilt).R3D": %@ beeld precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet.</source>
        <translation>%@ enregistrement RED endommagé a été reconstruit et enregistré à côté de la copie sous "(rebuilt).R3D" : %@ image conservée exactement telle qu’enregistrée, dans un fichier clos comme le fait la caméra.</translation>
    </message>
    <message>
        <source>%@ beschadigde RED-opname is herbouwd en naast de kopie bewaard als "(rebuilt).R3D": %@ beelden precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet.</source>
        <translation>%@ enregistrement RED endommagé a été reconstruit et enregistré à côté de la copie sous "(rebuilt).R3D" : %@ images conservées exactement telles qu’enregistrées, dans un fichier clos comme le fait la caméra.</translation>
    </message>
    <message>
        <source>%@ beschadigde RED-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).R3D": %@ beeld precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet.</source>
        <translation>%@ enregistrements RED endommagés ont été reconstruits et enregistrés à côté de leurs copies sous "(rebuilt).R3D" : %@ image conservée exactement telle qu’enregistrée, dans un fichier clos comme le fait la caméra.</translation>
    </message>
    <message>
        <source>%@ beschadigde RED-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).R3D": %@ beelden precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet.</source>
        <translation>%@ enregistrements RED endommagés ont été reconstruits et enregistrés à côté de leurs copies sous "(rebuilt).R3D" : %@ images conservées exactement telles qu’enregistrées, dans des fichiers clos comme le fait la caméra.</translation>
    </message>
    <message>
        <source>%@ beeld kon niet worden bewaard (beschadigd of ontbrekend) en is weggelaten: de opname is daar zoveel korter.</source>
        <translation>%@ image n’a pas pu être conservée (endommagée ou manquante) et a été omise : l’enregistrement est d’autant plus court à cet endroit.</translation>
    </message>
    <message>
        <source>%@ beelden konden niet worden bewaard (beschadigd of ontbrekend) en zijn weggelaten: de opname is daar zoveel korter.</source>
        <translation>%@ images n’ont pas pu être conservées (endommagées ou manquantes) et ont été omises : l’enregistrement est d’autant plus court à cet endroit.</translation>
    </message>
    <message>
        <source>Open een herbouwd bestand los in je montagesoftware.</source>
        <translation>Ouvrez un fichier reconstruit seul dans votre logiciel de montage.</translation>
    </message>
    <message>
        <source>%@ beschadigde Canon RAW-opname is herbouwd en naast de kopie bewaard als "(rebuilt).CRM": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ enregistrement Canon RAW endommagé a été reconstruit et enregistré à côté de la copie sous "(rebuilt).CRM" : %@ image conservée exactement telle qu’enregistrée, avec son son, son timecode et ses données de caméra, et une liste d’images qui indique ce que contient le fichier.</translation>
    </message>
    <message>
        <source>%@ beschadigde Canon RAW-opname is herbouwd en naast de kopie bewaard als "(rebuilt).CRM": %@ beelden precies zoals opgenomen bewaard, met hun geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ enregistrement Canon RAW endommagé a été reconstruit et enregistré à côté de la copie sous "(rebuilt).CRM" : %@ images conservées exactement telles qu’enregistrées, avec leur son, leur timecode et leurs données de caméra, et une liste d’images qui indique ce que contient le fichier.</translation>
    </message>
    <message>
        <source>%@ beschadigde Canon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).CRM": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ enregistrements Canon RAW endommagés ont été reconstruits et enregistrés à côté de leurs copies sous "(rebuilt).CRM" : %@ image conservée exactement telle qu’enregistrée, avec son son, son timecode et ses données de caméra, et une liste d’images qui indique ce que contient le fichier.</translation>
    </message>
    <message>
        <source>%@ beschadigde Canon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).CRM": %@ beelden precies zoals opgenomen bewaard, met hun geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ enregistrements Canon RAW endommagés ont été reconstruits et enregistrés à côté de leurs copies sous "(rebuilt).CRM" : %@ images conservées exactement telles qu’enregistrées, avec leur son, leur timecode et leurs données de caméra, et une liste d’images qui indique ce que contient le fichier.</translation>
    </message>
    <message>
        <source>%@ beeld kon niet worden bewaard: een beeld naast beelden die wel bewaard konden worden, wordt getoond als het beeld ervoor, en een deel van de opname dat helemaal weg is, is weggelaten.</source>
        <translation>%@ image n’a pas pu être conservée : une image voisine d’images conservées est affichée comme l’image précédente, et une partie de l’enregistrement entièrement perdue a été omise.</translation>
    </message>
    <message>
        <source>%@ beelden konden niet worden bewaard: een beeld naast beelden die wel bewaard konden worden, wordt getoond als het beeld ervoor, en een deel van de opname dat helemaal weg is, is weggelaten.</source>
        <translation>%@ images n’ont pas pu être conservées : une image voisine d’images conservées est affichée comme l’image précédente, et une partie de l’enregistrement entièrement perdue a été omise.</translation>
    </message>
    <message>
        <source>%@ beschadigde Nikon RAW-opname is herbouwd en naast de kopie bewaard als "(rebuilt).NEV": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ enregistrement Nikon RAW endommagé a été reconstruit et enregistré à côté de la copie sous "(rebuilt).NEV" : %@ image conservée exactement telle qu’enregistrée, avec son son, et une liste d’images qui indique ce que contient le fichier.</translation>
    </message>
    <message>
        <source>%@ beschadigde Nikon RAW-opname is herbouwd en naast de kopie bewaard als "(rebuilt).NEV": %@ beelden precies zoals opgenomen bewaard, met hun geluid, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ enregistrement Nikon RAW endommagé a été reconstruit et enregistré à côté de la copie sous "(rebuilt).NEV" : %@ images conservées exactement telles qu’enregistrées, avec leur son, et une liste d’images qui indique ce que contient le fichier.</translation>
    </message>
    <message>
        <source>%@ beschadigde Nikon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).NEV": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ enregistrements Nikon RAW endommagés ont été reconstruits et enregistrés à côté de leurs copies sous "(rebuilt).NEV" : %@ image conservée exactement telle qu’enregistrée, avec son son, et une liste d’images qui indique ce que contient le fichier.</translation>
    </message>
    <message>
        <source>%@ beschadigde Nikon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).NEV": %@ beelden precies zoals opgenomen bewaard, met hun geluid, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ enregistrements Nikon RAW endommagés ont été reconstruits et enregistrés à côté de leurs copies sous "(rebuilt).NEV" : %@ images conservées exactement telles qu’enregistrées, avec leur son, et une liste d’images qui indique ce que contient le fichier.</translation>
    </message>
    <message>
        <source>%@ beeld kon niet worden bewaard: waar het geluid ernaast nog over is, wordt het getoond als het beeld ernaast, en waar ook het geluid weg is, is het weggelaten.</source>
        <translation>%@ image n’a pas pu être conservée : là où le son voisin subsiste, elle est affichée comme l’image voisine, et là où le son a aussi disparu, elle a été omise.</translation>
    </message>
    <message>
        <source>%@ beelden konden niet worden bewaard: waar het geluid ernaast nog over is, wordt het getoond als het beeld ernaast, en waar ook het geluid weg is, is het weggelaten.</source>
        <translation>%@ images n’ont pas pu être conservées : là où le son voisin subsiste, elles sont affichées comme l’image voisine, et là où le son a aussi disparu, elles ont été omises.</translation>
    </message>
    <message>
        <source>%@ RAW-opname is niet herbouwd: het eerste deel, dat zegt hoe de camera was ingesteld, is weg. Exporteer de opname samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw.</source>
        <translation>%@ enregistrement RAW n’a pas été reconstruit : sa première partie, qui indique comment la caméra était réglée, a disparu. Exportez l’enregistrement avec un enregistrement entier de la même caméra aux mêmes réglages, ou choisissez un dossier contenant un tel enregistrement via ‘Choisir un enregistrement entier de la même caméra…’ dans le menu à côté du disque, puis exportez à nouveau.</translation>
    </message>
    <message>
        <source>%@ RAW-opnamen zijn niet herbouwd: hun eerste deel, dat zegt hoe de camera was ingesteld, is weg. Exporteer ze samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw.</source>
        <translation>%@ enregistrements RAW n’ont pas été reconstruits : leur première partie, qui indique comment la caméra était réglée, a disparu. Exportez-les avec un enregistrement entier de la même caméra aux mêmes réglages, ou choisissez un dossier contenant un tel enregistrement via ‘Choisir un enregistrement entier de la même caméra…’ dans le menu à côté du disque, puis exportez à nouveau.</translation>
    </message>
    <message>
        <source>%@ RAW-opname bevat een soort gegevens die Reelkeep nog niet opnieuw kan schrijven (zoals geluid dat in de camera is opgenomen, in de nieuwere indeling van RED) en is niet herbouwd. De kopie is exact.</source>
        <translation>%@ enregistrement RAW contient un type de données que Reelkeep ne sait pas encore réécrire (comme le son enregistré dans la caméra, dans le format plus récent de RED) et n’a pas été reconstruit. La copie est exacte.</translation>
    </message>
    <message>
        <source>%@ RAW-opnamen bevatten een soort gegevens die Reelkeep nog niet opnieuw kan schrijven (zoals geluid dat in de camera is opgenomen, in de nieuwere indeling van RED) en zijn niet herbouwd. De kopieën zijn exact.</source>
        <translation>%@ enregistrements RAW contiennent un type de données que Reelkeep ne sait pas encore réécrire (comme le son enregistré dans la caméra, dans le format plus récent de RED) et n’ont pas été reconstruits. Les copies sont exactes.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname is op deze computer afgespeeld van het eerste tot het laatste beeld: elk beeld is te zien.</source>
        <translation>%@ enregistrement reconstruit a été lu sur cet ordinateur de la première à la dernière image : chaque image est visible.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen zijn op deze computer afgespeeld van het eerste tot het laatste beeld: elk beeld is te zien.</source>
        <translation>%@ enregistrements reconstruits ont été lus sur cet ordinateur de la première à la dernière image : chaque image est visible.</translation>
    </message>
    <message>
        <source>%@ herbouwde camera-RAW-opname is niet ter controle afgespeeld: Reelkeep kan geen opnamen van RED, Canon RAW of Nikon RAW afspelen. Open het herbouwde bestand in de software van de cameramaker of in DaVinci Resolve om te zien dat het afspeelt.</source>
        <translation>%@ enregistrement RAW de caméra reconstruit n’a pas été lu pour contrôle : Reelkeep ne sait pas lire les enregistrements RED, Canon RAW ou Nikon RAW. Ouvrez le fichier reconstruit dans le logiciel du fabricant de la caméra ou dans DaVinci Resolve pour vérifier qu’il se lit.</translation>
    </message>
    <message>
        <source>%@ herbouwde camera-RAW-opnamen zijn niet ter controle afgespeeld: Reelkeep kan geen opnamen van RED, Canon RAW of Nikon RAW afspelen. Open elk herbouwd bestand in de software van de cameramaker of in DaVinci Resolve om te zien dat het afspeelt.</source>
        <translation>%@ enregistrements RAW de caméra reconstruits n’ont pas été lus pour contrôle : Reelkeep ne sait pas lire les enregistrements RED, Canon RAW ou Nikon RAW. Ouvrez chaque fichier reconstruit dans le logiciel du fabricant de la caméra ou dans DaVinci Resolve pour vérifier qu’il se lit.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname kon op deze computer niet worden gecontroleerd: de speler van het systeem speelde de opname niet tot het eind af, en niets hier laat zien of dat aan deze computer ligt, die niet elke soort opname afspeelt, of aan het bestand. Bekijk de opname in je montagesoftware.</source>
        <translation>%@ enregistrement reconstruit n’a pas pu être vérifié sur cet ordinateur : le lecteur du système ne l’a pas lu jusqu’au bout, et rien ici ne montre si cela tient à cet ordinateur, qui ne lit pas tous les types d’enregistrement, ou au fichier. Regardez l’enregistrement dans votre logiciel de montage.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen konden op deze computer niet worden gecontroleerd: de speler van het systeem speelde ze niet tot het eind af, en niets hier laat zien of dat aan deze computer ligt, die niet elke soort opname afspeelt, of aan de bestanden. Bekijk ze in je montagesoftware.</source>
        <translation>%@ enregistrements reconstruits n’ont pas pu être vérifiés sur cet ordinateur : le lecteur du système ne les a pas lus jusqu’au bout, et rien ici ne montre si cela tient à cet ordinateur, qui ne lit pas tous les types d’enregistrement, ou aux fichiers. Regardez-les dans votre logiciel de montage.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname speelt op deze computer niet tot het eind: %@. Wat ervoor komt, speelt wel. De exacte kopie staat ernaast.</source>
        <translation>%@ enregistrement reconstruit ne se lit pas jusqu’au bout sur cet ordinateur : %@. Ce qui précède se lit. La copie exacte se trouve à côté.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen spelen op deze computer niet tot het eind: %@. Wat ervoor komt, speelt wel. Van elke opname staat de exacte kopie ernaast.</source>
        <translation>%@ enregistrements reconstruits ne se lisent pas jusqu’au bout sur cet ordinateur : %@. Ce qui précède se lit. La copie exacte de chaque enregistrement se trouve à côté.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen spelen op deze computer niet tot het eind: %@; en nog %@ andere. Wat ervoor komt, speelt wel. Van elke opname staat de exacte kopie ernaast.</source>
        <translation>%@ enregistrements reconstruits ne se lisent pas jusqu’au bout sur cet ordinateur : %@ ; et %@ autres. Ce qui précède se lit. La copie exacte de chaque enregistrement se trouve à côté.</translation>
    </message>
    <message>
        <source>%@ opname stond bij het exporteren als herbouwd in de lijst, maar bij het lezen van de kopie is geen heel beeld gevonden, dus is er niets uit herbouwd. De kopie is exact.</source>
        <translation>%@ enregistrement figurait comme reconstruit dans la liste au moment de l’exportation, mais aucune image entière n’a été trouvée à la lecture de la copie, donc rien n’en a été reconstruit. La copie est exacte.</translation>
    </message>
    <message>
        <source>%@ opnamen stonden bij het exporteren als herbouwd in de lijst, maar bij het lezen van de kopieën is geen heel beeld gevonden, dus is er niets uit herbouwd. De kopieën zijn exact.</source>
        <translation>%@ enregistrements figuraient comme reconstruits dans la liste au moment de l’exportation, mais aucune image entière n’a été trouvée à la lecture des copies, donc rien n’en a été reconstruit. Les copies sont exactes.</translation>
    </message>
    <message>
        <source>%@: de kopie is gemaakt, maar het herbouwen is mislukt: %@</source>
        <translation>%@ : la copie a été faite, mais la reconstruction a échoué : %@</translation>
    </message>
    <message>
        <source>%@ stopt na ongeveer %@ van de %@ beelden</source>
        <translation>%@ s’arrête après environ %@ des %@ images</translation>
    </message>
</context>
<context>
    <name>app::OriginalFileExport::ExportError</name>
    <message>
        <source>Het exporteren is gestopt.</source>
        <translation>L’exportation a été arrêtée.</translation>
    </message>
</context>
<context>
    <name>app::SimplePreviewStatus</name>
    <message>
        <source>In wachtrij</source>
        <translation>En file d’attente</translation>
    </message>
    <message>
        <source>Catalogus voorbereiden</source>
        <translation>Préparation du catalogue</translation>
    </message>
    <message>
        <source>Schijf controleren</source>
        <translation>Vérification du disque</translation>
    </message>
    <message>
        <source>Voorbeeldframes lezen</source>
        <translation>Lecture des images d’aperçu</translation>
    </message>
    <message>
        <source>Decoderen</source>
        <translation>Décodage</translation>
    </message>
    <message>
        <source>Voorbeeld beschikbaar</source>
        <translation>Aperçu disponible</translation>
    </message>
    <message>
        <source>Gedeeltelijk beschikbaar</source>
        <translation>Partiellement disponible</translation>
    </message>
    <message>
        <source>Voorbeeld mislukt</source>
        <translation>Échec de l’aperçu</translation>
    </message>
    <message>
        <source>Voorbeeld geannuleerd</source>
        <translation>Aperçu annulé</translation>
    </message>
    <message>
        <source>Voorbeeld stoppen…</source>
        <translation>Arrêt de l’aperçu…</translation>
    </message>
    <message>
        <source>Schijfcontrole mislukt</source>
        <translation>Échec de la vérification du disque</translation>
    </message>
</context>
<context>
    <name>app::SoftwareUpdate</name>
    <message>
        <source>Reelkeep is bezig. Updates wachten tot de scan, voorbereiding of export klaar is.</source>
        <translation>Reelkeep est occupé. Les mises à jour attendent la fin de l’analyse, de la préparation ou de l’exportation.</translation>
    </message>
</context>
<context>
    <name>app::NetworkUpdaterController</name>
    <message>
        <source>Zoeken naar updates mislukte: de handtekening van het updatebericht klopt niet.</source>
        <translation>La recherche de mises à jour a échoué : la signature de l’avis de mise à jour n’est pas valide.</translation>
    </message>
    <message>
        <source>Zoeken naar updates mislukte: het updatebericht is onleesbaar.</source>
        <translation>La recherche de mises à jour a échoué : l’avis de mise à jour est illisible.</translation>
    </message>
</context>
<context>
    <name>app::UpdateDialogs</name>
    <message>
        <source>Software-update</source>
        <translation>Mise à jour du logiciel</translation>
    </message>
    <message>
        <source>Reelkeep %@ is beschikbaar. Wil je het installatiebestand downloaden?</source>
        <translation>Reelkeep %@ est disponible. Veux-tu télécharger le fichier d’installation ?</translation>
    </message>
    <message>
        <source>Downloaden</source>
        <translation>Télécharger</translation>
    </message>
    <message>
        <source>Niet nu</source>
        <translation>Pas maintenant</translation>
    </message>
    <message>
        <source>Je gebruikt de nieuwste versie van Reelkeep (%@).</source>
        <translation>Tu utilises la version la plus récente de Reelkeep (%@).</translation>
    </message>
    <message>
        <source>De download begint zodra de scan, voorbereiding of export klaar is.</source>
        <translation>Le téléchargement commence dès que l’analyse, la préparation ou l’exportation est terminée.</translation>
    </message>
    <message>
        <source>%@ staat in %@. Installeer het met het pakketinstallatieprogramma van je systeem.</source>
        <translation>%@ se trouve dans %@. Installe-le avec l’installateur de paquets de ton système.</translation>
    </message>
    <message>
        <source>Toon in map</source>
        <translation>Afficher dans le dossier</translation>
    </message>
</context>
<context>
    <name>app::DiskControl</name>
    <message>
        <source>Het systeem heeft uitwerpen niet bevestigd. Laat de schijf aangesloten en probeer opnieuw.</source>
        <translation>Le système n'a pas confirmé l'éjection. Laissez le disque connecté et réessayez.</translation>
    </message>
</context>
<context>
    <name>app::Following</name>
    <message>
        <source>Opname %@: %@</source>
        <translation>Enregistrement %@ : %@</translation>
    </message>
</context>
<context>
    <name>app::GroupExtractionFailure</name>
    <message>
        <source>Geannuleerd</source>
        <translation>Annulé</translation>
    </message>
    <message>
        <source>Stoppen is niet bevestigd. De achtergrondopdracht kan nog actief zijn.</source>
        <translation>L'arrêt n'a pas été confirmé. La tâche en arrière-plan est peut-être encore active.</translation>
    </message>
</context>
<context>
    <name>app::SourceBlocksChanged</name>
    <message>
        <source>Een benodigd blok voor deze video is veranderd sinds de scan. Deze video is niet uitgelezen. Je kunt andere video's proberen; de scan blijft bewaard.</source>
        <translation>Un bloc nécessaire à cette vidéo a changé depuis l’analyse. Cette vidéo n’a pas été lue. Vous pouvez essayer d’autres vidéos ; l’analyse est conservée.</translation>
    </message>
</context>
<context>
    <name>app::PreviewVideoPlayer</name>
    <message>
        <source>Afspelen</source>
        <translation>Lire</translation>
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
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Preview met watermerk · %@ · de preview speelt zonder geluid</source>
        <translation>Aperçu filigrané · %@ · l'aperçu est lu sans son</translation>
    </message>
    <message>
        <source>Deze preview kan hier niet worden afgespeeld.</source>
        <translation>Cet aperçu ne peut pas être lu ici.</translation>
    </message>
    <message>
        <source>De timing van de preview bevestigt de oorspronkelijke opnamesnelheid en volgorde niet.</source>
        <translation>Le minutage de l'aperçu ne confirme ni la vitesse d'enregistrement d'origine ni l'ordre des images.</translation>
    </message>
    <message>
        <source>%@. Een ProRes-export past dezelfde reparatie toe; BRAW bewaart de teruggehaalde RAW-beeldgegevens.</source>
        <translation>%@. Un export ProRes applique la même réparation ; BRAW conserve les données d'image RAW récupérées.</translation>
    </message>
</context>
<context>
    <name>app::SceneAnalysisIO</name>
    <message>
        <source>Mogelijk deel · speelt af op 50 fps · geen geluid</source>
        <translation>Partie possible · lue à 50 i/s · sans son</translation>
    </message>
</context>
<context>
    <name>app::preparation_rules</name>
    <message>
        <source>Opname %@: %@ beelden konden niet worden gelezen.</source>
        <translation>Enregistrement %@ : %@ images n’ont pas pu être lues.</translation>
    </message>
    <message>
        <source>Opname %@: %@ beeld kon niet worden gelezen.</source>
        <translation>Enregistrement %@ : %@ image n’a pas pu être lue.</translation>
    </message>
</context>
<context>
    <name>app::preparation_texts</name>
    <message>
        <source>Een overzicht van je beelden maken: opname %@, %@ van %@…</source>
        <translation>Création d’un aperçu de vos images : enregistrement %@, %@ sur %@…</translation>
    </message>
    <message>
        <source>Beelden %@–%@ van %@ uit opname %@ lezen…</source>
        <translation>Lecture des images %@–%@ sur %@ de l’enregistrement %@…</translation>
    </message>
    <message>
        <source>Opname %@ wordt voorbereid: beeld %@ van %@…</source>
        <translation>Préparation de l’enregistrement %@ : image %@ sur %@…</translation>
    </message>
    <message>
        <source>Opname %@ wordt voorbereid…</source>
        <translation>Préparation de l’enregistrement %@…</translation>
    </message>
    <message>
        <source>De beelden van opname %@ worden gecontroleerd op schade en scènewissels…</source>
        <translation>Recherche de dommages et de changements de scène dans les images de l’enregistrement %@…</translation>
    </message>
    <message>
        <source>Preview %@ van %@ voor opname %@ maken…</source>
        <translation>Création de l’aperçu %@ sur %@ de l’enregistrement %@…</translation>
    </message>
    <message>
        <source>Deze opname heeft ongeveer %@ GB vrije ruimte nodig om voor te bereiden. Maak ruimte vrij op de werkschijven en ga verder; je scan en bewaarde beelden blijven bewaard.</source>
        <translation>Cet enregistrement a besoin d’environ %@ Go d’espace libre pour être préparé. Libérez de l’espace sur les disques de travail et continuez ; votre analyse et les images enregistrées sont conservées.</translation>
    </message>
</context>
<context>
    <name>app::FrameSampleStrip</name>
    <message>
        <source>%@ beelden uit deze opname, verspreid over haar lengte. Het exporteren bouwt de hele opname op.</source>
        <translation>%@ images de cet enregistrement, réparties sur toute sa durée. L’exportation reconstruit l’enregistrement entier.</translation>
    </message>
    <message>
        <source>%@ beelden uit dit bestand, verspreid over zijn lengte. Terugbrengen kopieert het hele bestand.</source>
        <translation>%@ images de ce fichier, réparties sur toute sa longueur. La restauration copie le fichier entier.</translation>
    </message>
</context>
<context>
    <name>app::FrameSamples::LoadFailure</name>
    <message>
        <source>Geannuleerd</source>
        <translation>Annulé</translation>
    </message>
</context>
<context>
    <name>app::FrameSamples::NothingToShow</name>
    <message>
        <source>Van deze opname kan Reelkeep vooraf geen beelden tonen.</source>
        <translation>Reelkeep ne peut pas afficher d’images de cet enregistrement à l’avance.</translation>
    </message>
</context>
<context>
    <name>app::reference_guidance</name>
    <message>
        <source>Op je schijf zoeken naar hele clips in de ontbrekende formaten…</source>
        <translation>Recherche sur ton disque de clips entiers dans les formats manquants…</translation>
    </message>
    <message>
        <source>Op je schijf zoeken naar hele clips om het geluid van deze opnamen van te leren…</source>
        <translation>Recherche sur ton disque de clips entiers pour apprendre le son de ces enregistrements…</translation>
    </message>
    <message>
        <source>Een lange clip (%@) van je schijf kopiëren om er het formaat van te leren. Dit kan een paar minuten duren…</source>
        <translation>Copie d’un long clip (%@) de ton disque pour en apprendre le format. Cela peut prendre quelques minutes…</translation>
    </message>
    <message>
        <source>Voor %@ × %@ is een passend referentieprofiel nodig. Kies een referentiemap om verder te gaan.</source>
        <translation>%@ × %@ nécessite un profil de référence correspondant. Choisis un dossier de référence pour continuer.</translation>
    </message>
    <message>
        <source>Je schijf heeft geen hele clip die is opgenomen in %@ × %@, en die heeft deze opname nodig om te worden gelezen. Heb je een clip van dezelfde camera in dat formaat, kies dan de map ervan om verder te gaan.</source>
        <translation>Ton disque n’a aucun clip entier enregistré en %@ × %@, et cet enregistrement en a besoin pour être lu. Si tu as un clip de la même caméra dans ce format, choisis son dossier pour continuer.</translation>
    </message>
    <message>
        <source>Je schijf heeft hele clips, maar alleen lange, en deze computer heeft te weinig vrije ruimte om er een te kopiëren en er het formaat van te leren: op de systeemschijf is even %@ nodig en er is %@ vrij. Maak daar ruimte vrij en ga verder. Of kies, als je een korte clip van dezelfde camera in %@ × %@ hebt, de map ervan om verder te gaan.</source>
        <translation>Ton disque a des clips entiers, mais seulement des longs, et cet ordinateur a trop peu d’espace libre pour en copier un et en apprendre le format : le disque système a besoin un instant de %@ et %@ est libre. Libère de l’espace et continue. Ou, si tu as un clip court de la même caméra en %@ × %@, choisis son dossier pour continuer.</translation>
    </message>
    <message>
        <source>Een paar seconden die je nu met dezelfde camera opneemt, in de resolutie van de verloren opname, zijn genoeg.</source>
        <translation>Quelques secondes que tu enregistres maintenant avec la même caméra, dans la résolution de l’enregistrement perdu, suffisent.</translation>
    </message>
</context>
<context>
    <name>app::RecordingOverview</name>
    <message>
        <source>De voorbeeldbeelden van deze opname konden niet worden geopend.</source>
        <translation>Impossible d’ouvrir les images d’aperçu de cet enregistrement.</translation>
    </message>
    <message>
        <source>Elk voorbeeldbeeld van deze opname ligt in een deel van de schijf dat na het zoeken is veranderd.</source>
        <translation>Chaque image d’aperçu de cet enregistrement se trouve dans une partie du disque qui a changé après la recherche.</translation>
    </message>
</context>
<context>
    <name>app::SampleStrip</name>
    <message>
        <source>Nog geen voorbeeldbeelden</source>
        <translation>Pas encore d’images d’aperçu</translation>
    </message>
    <message>
        <source>%@ voorbeeldbeeld van opname %@</source>
        <translation>%@ image d’aperçu de l’enregistrement %@</translation>
    </message>
    <message>
        <source>%@ voorbeeldbeelden van opname %@</source>
        <translation>%@ images d’aperçu de l’enregistrement %@</translation>
    </message>
</context>
<context>
    <name>app::AboutView</name>
    <message>
        <source>Camerabeelden terugvinden, bekijken en veilig herstellen. De bron blijft alleen-lezen; uitvoer wordt als nieuw bestand op een andere schijf opgeslagen.</source>
        <translation>Retrouver, visionner et récupérer en toute sécurité des images de caméra. La source reste en lecture seule ; le résultat est enregistré comme nouveau fichier sur un autre disque.</translation>
    </message>
    <message>
        <source>Versie %@ · build %@</source>
        <translation>Version %@ · build %@</translation>
    </message>
    <message>
        <source>Technische versiegegevens</source>
        <translation>Détails techniques de version</translation>
    </message>
    <message>
        <source>Niet geladen</source>
        <translation>Non chargé</translation>
    </message>
    <message>
        <source>Versie</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Build</source>
        <translation>Numéro de build</translation>
    </message>
    <message>
        <source>Engine SHA-256</source>
        <translation>SHA-256 du moteur</translation>
    </message>
    <message>
        <source>SDK-helper SHA-256</source>
        <translation>SHA-256 de l’assistant SDK</translation>
    </message>
    <message>
        <source>Engine-herkomst</source>
        <translation>Origine du moteur</translation>
    </message>
    <message>
        <source>Open-sourcelicenties</source>
        <translation>Licences open source</translation>
    </message>
</context>
<context>
    <name>app::HelpView</name>
    <message>
        <source>Reelkeep Help</source>
        <translation>Aide de Reelkeep</translation>
    </message>
    <message>
        <source>Je schijf blijft zoals hij is</source>
        <translation>Votre disque reste tel quel</translation>
    </message>
    <message>
        <source>Wat je herstelt wordt als nieuw bestand naar een andere schijf geschreven. Bestaande bestanden worden nooit overschreven.</source>
        <translation>Ce que vous récupérez est écrit comme nouveau fichier sur un autre disque. Les fichiers existants ne sont jamais écrasés.</translation>
    </message>
    <message>
        <source>Gebruik de schijf niet meer tot je klaar bent: alles wat erop wordt geschreven kan beeld overschrijven dat er nu nog staat.</source>
        <translation>N’utilisez plus le disque avant d’avoir terminé : tout ce qui y est écrit peut écraser des images qui s’y trouvent encore.</translation>
    </message>
    <message>
        <source>De eerste keer</source>
        <translation>La première fois</translation>
    </message>
    <message>
        <source>Zo werkt het</source>
        <translation>Comment ça marche</translation>
    </message>
    <message>
        <source>Kies de schijf waarop je beelden stonden en laat Reelkeep zoeken. Het leest de hele schijf één keer; bij een grote schijf duurt dat uren. Je kunt stoppen en later verdergaan.</source>
        <translation>Choisissez le disque sur lequel se trouvaient vos images et laissez Reelkeep chercher. Il lit tout le disque une fois ; sur un grand disque, cela prend des heures. Vous pouvez arrêter et reprendre plus tard.</translation>
    </message>
    <message>
        <source>Je ziet één lijst met wat terug kan: bestanden die nog heel zijn, en opnamen die beeld voor beeld worden herbouwd. Waar dat kan, bekijk je ze eerst.</source>
        <translation>Vous voyez une seule liste de ce qui peut revenir : les fichiers encore intacts et les enregistrements reconstruits image par image. Quand c’est possible, vous les visionnez d’abord.</translation>
    </message>
    <message>
        <source>Kies wat je wilt en haal het terug, naar een andere schijf met genoeg vrije ruimte. Nooit naar de schijf waarvan je herstelt.</source>
        <translation>Choisissez ce que vous voulez et récupérez-le, vers un autre disque disposant d’assez d’espace libre. Jamais vers le disque à partir duquel vous récupérez.</translation>
    </message>
    <message>
        <source>Speel daarna af wat belangrijk is, van begin tot eind.</source>
        <translation>Lisez ensuite ce qui compte, du début à la fin.</translation>
    </message>
    <message>
        <source>Wat een resultaat betekent</source>
        <translation>Ce que signifie un résultat</translation>
    </message>
    <message>
        <source>Gevonden: de scan herkent beeld op de schijf. Het is daarmee nog niet hersteld.</source>
        <translation>Trouvé : l’analyse reconnaît des images sur le disque. Elles ne sont pas encore récupérées pour autant.</translation>
    </message>
    <message>
        <source>Preview: beelden ervan zijn gedecodeerd en je kunt ze bekijken. Andere beelden kunnen nog ontbreken of beschadigd zijn.</source>
        <translation>Aperçu : des images en ont été décodées et vous pouvez les voir. D’autres images peuvent encore manquer ou être endommagées.</translation>
    </message>
    <message>
        <source>Teruggehaald: er is een nieuw bestand geschreven en gecontroleerd. Dat bewijst niet dat elk beeld afspeelt; speel belangrijke opnamen daarom helemaal af.</source>
        <translation>Récupéré : un nouveau fichier a été écrit et vérifié. Cela ne prouve pas que chaque image se lit ; lisez donc les enregistrements importants en entier.</translation>
    </message>
    <message>
        <source>Formaten en grenzen</source>
        <translation>Formats et limites</translation>
    </message>
    <message>
        <source>Bestanden die nog heel zijn, komen terug zoals ze waren: in hun eigen formaat, met geluid en mappen, zonder omzetten.</source>
        <translation>Les fichiers encore intacts reviennent tels qu’ils étaient : dans leur propre format, avec le son et les dossiers, sans conversion.</translation>
    </message>
    <message>
        <source>Beschadigde opnamen worden beeld voor beeld herbouwd: Blackmagic RAW, ProRes, H.264, H.265, MPEG-2, RED, Canon RAW en Nikon RAW. Een herbouwde opname komt naast een exacte kopie van wat er op de schijf stond. Blackmagic RAW komt terug in stukken, zonder de stukken die te zwaar beschadigd zijn.</source>
        <translation>Les enregistrements endommagés sont reconstruits image par image : Blackmagic RAW, ProRes, H.264, H.265, MPEG-2, RED, Canon RAW et Nikon RAW. Un enregistrement reconstruit est accompagné d’une copie exacte de ce qui se trouvait sur le disque. Blackmagic RAW revient en morceaux, sans les morceaux trop endommagés.</translation>
    </message>
    <message>
        <source>Geluid komt mee waar het nog op de schijf staat. Beeld dat ontbreekt, wordt opgevuld met het beeld ervoor of weggelaten; het resultaat zegt wat er is gebeurd.</source>
        <translation>Le son suit là où il est encore sur le disque. Les images manquantes sont remplacées par l’image précédente ou omises ; le résultat indique ce qui s’est passé.</translation>
    </message>
    <message>
        <source>Mist een opname het deel dat zegt hoe de camera was ingesteld, dan is een hele opname van dezelfde camera met dezelfde instellingen nodig. Staat die niet op de schijf, kies dan een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf.</source>
        <translation>S’il manque à un enregistrement la partie qui indique comment la caméra était réglée, il faut un enregistrement complet de la même caméra avec les mêmes réglages. S’il n’y en a pas sur le disque, choisissez un dossier contenant un tel enregistrement via « Choisir un enregistrement complet de la même caméra… » dans le menu à côté du disque.</translation>
    </message>
    <message>
        <source>Alleen voor Blackmagic RAW is de gratis software Blackmagic RAW van Blackmagic Design nodig, versie %@. Reelkeep zegt het als een schijf zulke opnamen heeft en de software ontbreekt.</source>
        <translation>Seul Blackmagic RAW nécessite le logiciel gratuit Blackmagic RAW de Blackmagic Design, version %@. Reelkeep vous le signale lorsqu’un disque contient de tels enregistrements et que le logiciel manque.</translation>
    </message>
    <message>
        <source>Beeld dat is overschreven is weg. Geen enkel programma haalt dat terug. Daarom zie je eerst wat er is gevonden.</source>
        <translation>Les images écrasées sont perdues. Aucun programme ne peut les récupérer. C’est pourquoi vous voyez d’abord ce qui a été trouvé.</translation>
    </message>
    <message>
        <source>Nieuwe versies installeer je vanuit het programma. Tijdens een scan, voorbereiding of export wordt niets gezocht of geïnstalleerd.</source>
        <translation>Vous installez les nouvelles versions depuis le programme. Rien n’est recherché ni installé pendant une analyse, une préparation ou une exportation.</translation>
    </message>
    <message>
        <source>Verwijderen en bijwerken</source>
        <translation>Supprimer et mettre à jour</translation>
    </message>
    <message>
        <source>Installeer Reelkeep als beheerder in %@ en open het daar. Staat het ergens anders, dan biedt het aan zichzelf daarheen te kopiëren.</source>
        <translation>Installez Reelkeep en tant qu’administrateur dans %@ et ouvrez-le depuis cet emplacement. S’il se trouve ailleurs, il propose de s’y copier.</translation>
    </message>
    <message>
        <source>Linux kent geen toestemming per programma om schijven te lezen: de systeemhelper leest ze als root. Heeft een beheerder zijn dienst in systemd van schijven afgeschermd, dan wijst Reelkeep je de weg.</source>
        <translation>Linux n’a pas d’autorisation par programme pour lire les disques : l’assistant système les lit en tant que root. Si un administrateur a isolé son service des disques dans systemd, Reelkeep vous montre la marche à suivre.</translation>
    </message>
    <message>
        <source>Onder Instellingen verwijder je Reelkeep van deze computer, met de systeemhelper en de opgeslagen scans. Je geëxporteerde bestanden en je werkmap blijven staan.</source>
        <translation>Dans Réglages, vous supprimez Reelkeep de cet ordinateur, avec l’assistant système et les analyses enregistrées. Vos fichiers exportés et votre dossier de travail restent en place.</translation>
    </message>
    <message>
        <source>Reelkeep leest de schijf waarvan je herstelt en verandert er niets aan. Een schijf die het beschermt wordt alleen-lezen geopend, zodat ook Linux er niets op schrijft.</source>
        <translation>Reelkeep lit le disque dont vous récupérez les données et n’y change rien. Un disque qu’il protège est ouvert en lecture seule, pour que Linux non plus n’y écrive rien.</translation>
    </message>
    <message>
        <source>Reelkeep registreert een systeemhelper bij systemd, die je schijf alleen-lezen opent. pkexec vraagt daarvoor om het wachtwoord van een beheerder. Ontbreekt pkexec, dan toont Reelkeep het commando dat een beheerder als root in een terminal uitvoert.</source>
        <translation>Reelkeep enregistre auprès de systemd un assistant système qui ouvre votre disque en lecture seule. Pour cela, pkexec demande le mot de passe d’un administrateur. Si pkexec manque, Reelkeep affiche la commande qu’un administrateur exécute en tant que root dans un terminal.</translation>
    </message>
    <message>
        <source>Sluit je schijf pas aan als Reelkeep zegt dat het kan. Dan opent het hem alleen-lezen, zodat Linux er niets op schrijft.</source>
        <translation>Ne connectez votre disque que lorsque Reelkeep indique que c’est possible. Il l’ouvre alors en lecture seule, pour que Linux n’y écrive rien.</translation>
    </message>
    <message>
        <source>Ben je klaar, kies dan ‘Schijf veilig uitwerpen’. Reelkeep werpt de schijf uit met udisks2 (udisksctl, uit het pakket udisks2), namens jou en zonder wachtwoord; daarna kun je hem loskoppelen.</source>
        <translation>Une fois terminé, choisissez « Éjecter le disque en toute sécurité ». Reelkeep éjecte le disque avec udisks2 (udisksctl, du paquet udisks2), en votre nom et sans mot de passe ; vous pouvez ensuite le débrancher.</translation>
    </message>
</context>
<context>
    <name>app::SettingsView</name>
    <message>
        <source>Werkmap</source>
        <translation>Dossier de travail</translation>
    </message>
    <message>
        <source>Kies werkmap…</source>
        <translation>Choisir le dossier de travail…</translation>
    </message>
    <message>
        <source>Reelkeep bewaart zijn werkbestanden en herstelresultaten onder deze map. Aan de schijf waarvan je herstelt verandert niets.</source>
        <translation>Reelkeep conserve ses fichiers de travail et ses résultats de récupération dans ce dossier. Rien ne change sur le disque à partir duquel vous récupérez.</translation>
    </message>
    <message>
        <source>Systeemhelper</source>
        <translation>Assistant système</translation>
    </message>
    <message>
        <source>Registreer systeemhelper</source>
        <translation>Enregistrer l’assistant système</translation>
    </message>
    <message>
        <source>Deze build staat geen helperregistratie toe.</source>
        <translation>Cette version n’autorise pas l’enregistrement de l’assistant.</translation>
    </message>
    <message>
        <source>Toon in bestandsbeheer</source>
        <translation>Afficher dans le gestionnaire de fichiers</translation>
    </message>
    <message>
        <source>Zet systeemhelper aan</source>
        <translation>Activer l’assistant système</translation>
    </message>
    <message>
        <source>Open werkmap</source>
        <translation>Ouvrir le dossier de travail</translation>
    </message>
</context>
<context>
    <name>app::braw_export_texts</name>
    <message>
        <source>Bereid deze beelden opnieuw voor voordat je BRAW exporteert. De bewaarde keuze moet exact tegen de bronbeelden worden gecontroleerd.</source>
        <translation>Préparez à nouveau ces images avant d’exporter en BRAW. Le choix enregistré doit être vérifié exactement par rapport aux images source.</translation>
    </message>
    <message>
        <source>Er is niet genoeg vrije ruimte voor de BRAW-export. Maak ruimte vrij of kies een andere bestemming en probeer het opnieuw.</source>
        <translation>Il n’y a pas assez d’espace libre pour l’export BRAW. Libérez de l’espace ou choisissez une autre destination, puis réessayez.</translation>
    </message>
    <message>
        <source>Sommige teruggehaalde RAW-beelden kunnen niet worden gelezen. Deze BRAW-export is niet opgeslagen. Probeer de gerepareerde ProRes-export.</source>
        <translation>Certaines images RAW récupérées ne peuvent pas être lues. Cet export BRAW n’a pas été enregistré. Essayez l’export ProRes réparé.</translation>
    </message>
    <message>
        <source>BRAW-deel %@ van %@ lezen: beeld %@ van %@…</source>
        <translation>Lecture de la partie BRAW %@ sur %@ : image %@ sur %@…</translation>
    </message>
    <message>
        <source>BRAW-deel %@ van %@ controleren: beeld %@ van %@…</source>
        <translation>Vérification de la partie BRAW %@ sur %@ : image %@ sur %@…</translation>
    </message>
</context>
<context>
    <name>app::SimplePreviewGallery</name>
    <message>
        <source>Beeld %@</source>
        <translation>Image %@</translation>
    </message>
    <message>
        <source>Steekproef %@ van %@</source>
        <translation>Échantillon %@ sur %@</translation>
    </message>
    <message>
        <source>Video %@</source>
        <translation>Vidéo %@</translation>
    </message>
    <message>
        <source>Sluiten</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Voorbeeld laden…</source>
        <translation>Chargement de l’aperçu…</translation>
    </message>
    <message>
        <source>Maak voorbeeld</source>
        <translation>Créer un aperçu</translation>
    </message>
    <message>
        <source>Klein voorbeeldfilmpje met watermerk</source>
        <translation>Petit film d’aperçu avec filigrane</translation>
    </message>
    <message>
        <source>Een reeks gevonden steekproeven; dit is geen doorlopend herstelde video.</source>
        <translation>Une série d’échantillons trouvés ; ce n’est pas une vidéo récupérée en continu.</translation>
    </message>
    <message>
        <source>Vorig beeld</source>
        <translation>Image précédente</translation>
    </message>
    <message>
        <source>Volgend beeld</source>
        <translation>Image suivante</translation>
    </message>
    <message>
        <source>Deze beelden zijn steekproeven, geen volledige afspeelcontrole.</source>
        <translation>Ces images sont des échantillons, pas une vérification complète de la lecture.</translation>
    </message>
    <message>
        <source>Alleen beeld · geen audio</source>
        <translation>Image seule · sans audio</translation>
    </message>
    <message>
        <source>Geen voorbeeld beschikbaar.</source>
        <translation>Aucun aperçu disponible.</translation>
    </message>
    <message>
        <source>%@ van %@ steekproeven beschikbaar</source>
        <translation>%@ échantillons sur %@ disponibles</translation>
    </message>
</context>
<context>
    <name>app::CopiedCategory</name>
    <message>
        <source>Alles</source>
        <translation>Tout</translation>
    </message>
    <message>
        <source>Geen</source>
        <translation>Aucun</translation>
    </message>
    <message>
        <source>%@ bestand</source>
        <translation>%@ fichier</translation>
    </message>
    <message>
        <source>%@ bestanden</source>
        <translation>%@ fichiers</translation>
    </message>
    <message>
        <source>%@ gekozen</source>
        <translation>%@ choisis</translation>
    </message>
</context>
<context>
    <name>app::CopiedGroup</name>
    <message>
        <source>Teruggekopieerd zoals ze waren</source>
        <translation>Recopiés tels quels</translation>
    </message>
    <message>
        <source>Hele bestanden in hun eigen formaat, met hun geluid en mappen. Zonder limiet.</source>
        <translation>Des fichiers entiers dans leur propre format, avec leur son et leurs dossiers. Sans limite.</translation>
    </message>
    <message>
        <source>%@ opname kon niet worden beoordeeld in de tijd die de lijst neemt. Ze wordt teruggekopieerd zoals ze is: of ze opent, is niet bekend, en als ze beschadigd is, wordt ze niet herbouwd.</source>
        <translation>%@ enregistrement n’a pas pu être évalué dans le temps que prend la liste. Il est recopié tel quel : on ne sait pas s’il s’ouvre et, s’il est endommagé, il n’est pas reconstruit.</translation>
    </message>
    <message>
        <source>%@ opnamen konden niet worden beoordeeld in de tijd die de lijst neemt. Ze worden teruggekopieerd zoals ze zijn: of ze openen, is niet bekend, en een beschadigde ertussen wordt niet herbouwd.</source>
        <translation>%@ enregistrements n’ont pas pu être évalués dans le temps que prend la liste. Ils sont recopiés tels quels : on ne sait pas s’ils s’ouvrent, et un enregistrement endommagé parmi eux n’est pas reconstruit.</translation>
    </message>
</context>
<context>
    <name>app::FindingsListModel</name>
    <message>
        <source>Toon meer</source>
        <translation>Afficher plus</translation>
    </message>
    <message>
        <source>Selecteer bestand %@</source>
        <translation>Sélectionner le fichier %@</translation>
    </message>
</context>
<context>
    <name>app::GroupHeader</name>
    <message>
        <source>Alles</source>
        <translation>Tout</translation>
    </message>
    <message>
        <source>Geen</source>
        <translation>Aucun</translation>
    </message>
    <message>
        <source>%@ van %@ gekozen</source>
        <translation>%@ sur %@ choisis</translation>
    </message>
</context>
<context>
    <name>app::RecoveryBar</name>
    <message>
        <source>Opslaan in</source>
        <translation>Enregistrer dans</translation>
    </message>
    <message>
        <source>Kies…</source>
        <translation>Choisir…</translation>
    </message>
    <message>
        <source>Nog niets om te kiezen. Wat de zoektocht vindt, kun je hier kiezen.</source>
        <translation>Rien à choisir pour l’instant. Ce que la recherche trouve, vous pourrez le choisir ici.</translation>
    </message>
    <message>
        <source>Kies wat je wilt terughalen.</source>
        <translation>Choisissez ce que vous voulez récupérer.</translation>
    </message>
    <message>
        <source>%@ bestand om terug te kopiëren · %@</source>
        <translation>%@ fichier à recopier · %@</translation>
    </message>
    <message>
        <source>%@ bestanden om terug te kopiëren · %@</source>
        <translation>%@ fichiers à recopier · %@</translation>
    </message>
    <message>
        <source>%@ opname om te herbouwen · %@ aan beeld</source>
        <translation>%@ enregistrement à reconstruire · %@ d’image</translation>
    </message>
    <message>
        <source>%@ opnamen om te herbouwen · %@ aan beeld</source>
        <translation>%@ enregistrements à reconstruire · %@ d’image</translation>
    </message>
    <message>
        <source>Een map op een andere schijf</source>
        <translation>Un dossier sur un autre disque</translation>
    </message>
    <message>
        <source>Terughalen…</source>
        <translation>Récupérer…</translation>
    </message>
    <message>
        <source>%@ onderdeel terughalen…</source>
        <translation>Récupérer %@ élément…</translation>
    </message>
    <message>
        <source>%@ onderdelen terughalen…</source>
        <translation>Récupérer %@ éléments…</translation>
    </message>
</context>
<context>
    <name>app::fragment_export_texts</name>
    <message>
        <source>Kies een map op een andere schijf voor je delen</source>
        <translation>Choisissez un dossier sur un autre disque pour vos extraits</translation>
    </message>
    <message>
        <source>Blackmagic RAW herbouwen: %@ van %@…</source>
        <translation>Reconstruction Blackmagic RAW : %@ sur %@…</translation>
    </message>
    <message>
        <source>%@ Blackmagic RAW-opname is herbouwd en zonder watermerk bewaard.</source>
        <translation>%@ enregistrement Blackmagic RAW a été reconstruit et enregistré sans filigrane.</translation>
    </message>
    <message>
        <source>%@ Blackmagic RAW-opnamen zijn herbouwd en zonder watermerk bewaard.</source>
        <translation>%@ enregistrements Blackmagic RAW ont été reconstruits et enregistrés sans filigrane.</translation>
    </message>
    <message>
        <source>Alleen beeld: een ProRes-kopie bevat geen geluid.</source>
        <translation>Image seule : une copie ProRes ne contient pas de son.</translation>
    </message>
    <message>
        <source>Het herbouwen van Blackmagic RAW is gestopt. Wat klaar was, blijft bewaard.</source>
        <translation>La reconstruction Blackmagic RAW a été arrêtée. Ce qui était terminé est conservé.</translation>
    </message>
    <message>
        <source>Het herbouwen van Blackmagic RAW is mislukt: %@. Wat klaar was, blijft bewaard.</source>
        <translation>La reconstruction Blackmagic RAW a échoué : %@. Ce qui était terminé est conservé.</translation>
    </message>
    <message>
        <source>Het referentieprofiel van deze preview is niet beschikbaar. Kies dezelfde referentiemap en probeer het opnieuw.</source>
        <translation>Le profil de référence de cet aperçu n’est pas disponible. Choisissez le même dossier de référence et réessayez.</translation>
    </message>
</context>
<context>
    <name>app::movie_picture_texts</name>
    <message>
        <source>Blackmagic RAW herbouwen: %@ van %@, beeld %@ van %@…</source>
        <translation>Reconstruction Blackmagic RAW : %@ sur %@, image %@ sur %@…</translation>
    </message>
</context>
<context>
    <name>app::PhysicalDeviceSelectionView</name>
    <message>
        <source>Gevonden schijf</source>
        <translation>Disque trouvé</translation>
    </message>
    <message>
        <source>Geen externe schijf gevonden</source>
        <translation>Aucun disque externe trouvé</translation>
    </message>
    <message>
        <source>Sluit de schijf aan en kies Vernieuw.</source>
        <translation>Branchez le disque et choisissez Actualiser.</translation>
    </message>
    <message>
        <source>Veilige systeemtoegang is klaar</source>
        <translation>L’accès système sécurisé est prêt</translation>
    </message>
    <message>
        <source>Geef toestemming</source>
        <translation>Autoriser</translation>
    </message>
    <message>
        <source>Systeemtoegang wordt automatisch voorbereid</source>
        <translation>L’accès système est préparé automatiquement</translation>
    </message>
    <message>
        <source>Met Start veilige scan wordt de schijf automatisch gecontroleerd, tijdelijk ontkoppeld en uitsluitend read-only gelezen. De bron wordt nooit gewijzigd.</source>
        <translation>Avec Lancer l’analyse sécurisée, le disque est vérifié automatiquement, démonté temporairement et lu uniquement en lecture seule. La source n’est jamais modifiée.</translation>
    </message>
    <message>
        <source>Fysieke scanjobs</source>
        <translation>Tâches d’analyse physique</translation>
    </message>
    <message>
        <source>Vernieuw</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>Kies de schijf die je wilt scannen.</source>
        <translation>Choisissez le disque à analyser.</translation>
    </message>
    <message>
        <source>Eenmalig het wachtwoord van een beheerder is nodig (pkexec)</source>
        <translation>Le mot de passe d’un administrateur est nécessaire une fois (pkexec)</translation>
    </message>
</context>
<context>
    <name>app::PhysicalExtractionCard</name>
    <message>
        <source>Toon bewijs</source>
        <translation>Afficher la preuve</translation>
    </message>
    <message>
        <source>Maak BRAW + preview</source>
        <translation>Créer BRAW + aperçu</translation>
    </message>
    <message>
        <source>Video-only BRAW opgebouwd</source>
        <translation>BRAW vidéo seule construit</translation>
    </message>
    <message>
        <source>Toon herstelde BRAW</source>
        <translation>Afficher le BRAW récupéré</translation>
    </message>
    <message>
        <source>Toon previewbestanden</source>
        <translation>Afficher les fichiers d’aperçu</translation>
    </message>
    <message>
        <source>Groep #%@ · %@</source>
        <translation>Groupe n° %@ · %@</translation>
    </message>
    <message>
        <source>%@ frames · %@ · %@</source>
        <translation>%@ images · %@ · %@</translation>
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
        <translation>Groupe n° %@ · %@ × %@</translation>
    </message>
    <message>
        <source>%@ frames · %@ · %@</source>
        <translation>%@ images · %@ · %@</translation>
    </message>
    <message>
        <source>Kies</source>
        <translation>Choisir</translation>
    </message>
    <message>
        <source>Gekozen</source>
        <translation>Choisi</translation>
    </message>
    <message>
        <source>Gevonden videogroepen</source>
        <translation>Groupes vidéo trouvés</translation>
    </message>
</context>
<context>
    <name>app::PhysicalScanJobView</name>
    <message>
        <source>Gelezen in deze doorgang</source>
        <translation>Lu lors de ce passage</translation>
    </message>
    <message>
        <source>Alleen de 128 grootste groepen worden in deze eerste GUI-laag getoond.</source>
        <translation>Seuls les 128 plus grands groupes sont affichés dans cette première vue.</translation>
    </message>
    <message>
        <source>Exact framebewijs; nog niet afspeelbaar</source>
        <translation>Preuve exacte des images ; pas encore lisible</translation>
    </message>
    <message>
        <source>Extracties</source>
        <translation>Extractions</translation>
    </message>
    <message>
        <source>Annuleer</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Hervat vanaf checkpoint</source>
        <translation>Reprendre au point de contrôle</translation>
    </message>
    <message>
        <source>Checkpoint bewaard</source>
        <translation>Point de contrôle conservé</translation>
    </message>
    <message>
        <source>Scan %@</source>
        <translation>Analyse %@</translation>
    </message>
    <message>
        <source>%@ geldige frames · %@ afgewezen · %@ fysieke groepen</source>
        <translation>%@ images valides · %@ rejetées · %@ groupes physiques</translation>
    </message>
    <message>
        <source>Gevonden video’s (%@)</source>
        <translation>Vidéos trouvées (%@)</translation>
    </message>
    <message>
        <source>Extraheer groep #%@ veilig</source>
        <translation>Extraire le groupe n° %@ en toute sécurité</translation>
    </message>
</context>
<context>
    <name>app::PreviewPictureArea</name>
    <message>
        <source>Previewbeeld ontbreekt</source>
        <translation>Image d’aperçu manquante</translation>
    </message>
    <message>
        <source>%@ / %@</source>
        <translation>%@ / %@</translation>
    </message>
    <message>
        <source>Watermerkpreview beeld %@ van %@</source>
        <translation>Aperçu filigrané, image %@ sur %@</translation>
    </message>
</context>
<context>
    <name>app::WatermarkedPreviewPlayer</name>
    <message>
        <source>Watermerkpreview</source>
        <translation>Aperçu filigrané</translation>
    </message>
    <message>
        <source>%@ beelden · zonder audio</source>
        <translation>%@ images · sans son</translation>
    </message>
    <message>
        <source>Dit is een verspreide, afgeleide preview. Het watermerk is permanent in ieder beeld gebrand; audio en niet-getoonde frames zijn niet beoordeeld.</source>
        <translation>Ceci est un aperçu épars et dérivé. Le filigrane est incrusté de façon permanente dans chaque image ; le son et les images non affichées n’ont pas été évalués.</translation>
    </message>
</context>
<context>
    <name>app::SearchStepRow</name>
    <message>
        <source>gestopt</source>
        <translation>arrêté</translation>
    </message>
    <message>
        <source>bezig</source>
        <translation>en cours</translation>
    </message>
    <message>
        <source>wacht</source>
        <translation>en attente</translation>
    </message>
    <message>
        <source>klaar</source>
        <translation>terminé</translation>
    </message>
    <message>
        <source>%@: %@, %@</source>
        <translation>%@ : %@, %@</translation>
    </message>
</context>
<context>
    <name>app::LongTaskPowerNotice</name>
    <message>
        <source>Je computer werkt op de batterij. Sluit de lader aan en houd het deksel open: met het deksel dicht pauzeert het werk tot de computer weer wakker wordt.</source>
        <translation>Votre ordinateur fonctionne sur batterie. Branchez le chargeur et gardez l'écran ouvert : écran fermé, le travail est suspendu jusqu'au réveil de l'ordinateur.</translation>
    </message>
</context>
<context>
    <name>app::SearchProgressCard</name>
    <message>
        <source>Deze schijf wordt doorzocht</source>
        <translation>Ce disque est en cours de recherche</translation>
    </message>
    <message>
        <source>Wat er gevonden wordt, komt in de lijst hieronder. Je kunt al bestanden terughalen terwijl er gezocht wordt.</source>
        <translation>Ce qui est trouvé apparaît dans la liste ci-dessous. Vous pouvez déjà récupérer des fichiers pendant la recherche.</translation>
    </message>
    <message>
        <source>Stop voorlopig</source>
        <translation>Arrêter pour l'instant</translation>
    </message>
    <message>
        <source>Het zoeken stopte voordat de hele schijf was gelezen</source>
        <translation>La recherche s'est arrêtée avant que le disque entier soit lu</translation>
    </message>
    <message>
        <source>Probeer het opnieuw</source>
        <translation>Réessayer</translation>
    </message>
    <message>
        <source>Het zoeken is stilgezet voordat de hele schijf was gelezen</source>
        <translation>La recherche a été mise en pause avant que le disque entier soit lu</translation>
    </message>
    <message>
        <source>Opnamen die hun naam kwijt zijn, kunnen nog ontbreken. Doorgaan controleert eerst wat al gelezen was.</source>
        <translation>Des enregistrements qui ont perdu leur nom peuvent encore manquer. Continuer vérifie d'abord ce qui a déjà été lu.</translation>
    </message>
    <message>
        <source>Ga door</source>
        <translation>Continuer</translation>
    </message>
    <message>
        <source>Alleen de namen op deze schijf zijn gelezen</source>
        <translation>Seuls les noms de ce disque ont été lus</translation>
    </message>
    <message>
        <source>Lees de hele schijf één keer om opnamen te vinden die hun naam kwijt zijn. Bij een schijf van 1 TB kan dat een paar uur duren.</source>
        <translation>Lisez le disque entier une fois pour trouver les enregistrements qui ont perdu leur nom. Pour un disque de 1 To, cela peut prendre quelques heures.</translation>
    </message>
    <message>
        <source>Lees de hele schijf</source>
        <translation>Lire le disque entier</translation>
    </message>
    <message>
        <source>Op deze schijf staat meer dan één zoektocht kon opsommen</source>
        <translation>Ce disque contient plus qu'une recherche ne pouvait lister</translation>
    </message>
    <message>
        <source>Ga door om de opnamen te vinden die nog ontbreken.</source>
        <translation>Continuez pour trouver les enregistrements qui manquent encore.</translation>
    </message>
    <message>
        <source>De namen op deze schijf moeten opnieuw worden gelezen</source>
        <translation>Les noms de ce disque doivent être relus</translation>
    </message>
    <message>
        <source>Reelkeep bewaart ze tot de computer opnieuw opstart. Het lezen ervan duurt ongeveer een minuut.</source>
        <translation>Reelkeep les conserve jusqu'au redémarrage de l'ordinateur. Leur lecture prend environ une minute.</translation>
    </message>
    <message>
        <source>Lees ze opnieuw</source>
        <translation>Les relire</translation>
    </message>
    <message>
        <source>Er is nog niet gezocht naar bestanden die hun naam kwijt zijn</source>
        <translation>Les fichiers qui ont perdu leur nom n'ont pas encore été recherchés</translation>
    </message>
    <message>
        <source>Reelkeep zoekt ze op de plekken die het lezen van de schijf heeft gevonden.</source>
        <translation>Reelkeep les recherche aux emplacements trouvés lors de la lecture du disque.</translation>
    </message>
    <message>
        <source>Zoek ze</source>
        <translation>Les rechercher</translation>
    </message>
    <message>
        <source>Wachten op je schijf…</source>
        <translation>En attente de votre disque…</translation>
    </message>
    <message>
        <source>Het gaat vanzelf verder als de schijf terug is.</source>
        <translation>Cela reprend tout seul quand le disque est de retour.</translation>
    </message>
    <message>
        <source>Stop met wachten</source>
        <translation>Arrêter d'attendre</translation>
    </message>
    <message>
        <source>Je Blackmagic RAW-opnamen worden klaargemaakt</source>
        <translation>Vos enregistrements Blackmagic RAW sont en préparation</translation>
    </message>
    <message>
        <source>Elke opname verschijnt in de lijst zodra ze klaar is, en kan dan worden gekozen.</source>
        <translation>Chaque enregistrement apparaît dans la liste dès qu'il est prêt et peut alors être choisi.</translation>
    </message>
    <message>
        <source>Pauzeer</source>
        <translation>Mettre en pause</translation>
    </message>
    <message>
        <source>Blackmagic RAW-opnamen wachten om te worden klaargemaakt</source>
        <translation>Des enregistrements Blackmagic RAW attendent d'être préparés</translation>
    </message>
    <message>
        <source>Ze kunnen worden gekozen zodra hun beelden zijn gelezen.</source>
        <translation>Ils pourront être choisis dès que leurs images auront été lues.</translation>
    </message>
    <message>
        <source>%@ Blackmagic RAW-opname kon niet worden klaargemaakt</source>
        <translation>%@ enregistrement Blackmagic RAW n'a pas pu être préparé</translation>
    </message>
    <message>
        <source>%@ Blackmagic RAW-opnamen konden niet worden klaargemaakt</source>
        <translation>%@ enregistrements Blackmagic RAW n'ont pas pu être préparés</translation>
    </message>
    <message>
        <source>Een Blackmagic RAW-opname wordt gelezen met een hele opname van dezelfde camera. Kies een map waar er een in staat, of probeer het opnieuw.</source>
        <translation>Un enregistrement Blackmagic RAW se lit à l'aide d'un enregistrement complet de la même caméra. Choisissez un dossier qui en contient un, ou réessayez.</translation>
    </message>
    <message>
        <source>Kies een map…</source>
        <translation>Choisir un dossier…</translation>
    </message>
</context>
<context>
    <name>app::RecoveryListView</name>
    <message>
        <source>Probeer het opnieuw</source>
        <translation>Réessayer</translation>
    </message>
    <message>
        <source>Wat terug kan</source>
        <translation>Ce qui peut être récupéré</translation>
    </message>
    <message>
        <source>Kies wat je wilt. Alles wordt op een andere schijf bewaard, nooit op deze.</source>
        <translation>Choisissez ce que vous voulez. Tout est enregistré sur un autre disque, jamais sur celui-ci.</translation>
    </message>
    <message>
        <source>De lijst van deze schijf kon niet worden gelezen.</source>
        <translation>La liste de ce disque n'a pas pu être lue.</translation>
    </message>
    <message>
        <source>Lees de lijst opnieuw</source>
        <translation>Relire la liste</translation>
    </message>
    <message>
        <source>Er kon niet worden gezocht naar bestanden die hun naam kwijt zijn.</source>
        <translation>Les fichiers qui ont perdu leur nom n'ont pas pu être recherchés.</translation>
    </message>
    <message>
        <source>Nog niets gevonden. Wat de zoektocht vindt, verschijnt hier.</source>
        <translation>Rien trouvé pour l'instant. Ce que la recherche trouve apparaît ici.</translation>
    </message>
    <message>
        <source>Op deze schijf is niets gevonden dat terug kan.</source>
        <translation>Rien de récupérable n'a été trouvé sur ce disque.</translation>
    </message>
</context>
<context>
    <name>app::ReadOnlyDrivesNotice</name>
    <message>
        <source>%@ is aangesloten terwijl Reelkeep zoekt, en daarom alleen-lezen gekoppeld: zo komt er niets op. Wil je daar opslaan wat terugkomt, geef hem dan vrij. Na het zoeken wordt hij vanzelf weer gewoon gekoppeld.</source>
        <translation>%@ a été branché pendant que Reelkeep recherche, et a donc été monté en lecture seule : ainsi rien n'y est écrit. Si vous voulez y enregistrer ce qui est récupéré, libérez-le. Après la recherche, il sera de nouveau monté normalement de lui-même.</translation>
    </message>
    <message>
        <source>Vrijgeven om op te slaan</source>
        <translation>Libérer pour enregistrer</translation>
    </message>
</context>
<context>
    <name>app::RebuiltGroup</name>
    <message>
        <source>Beeld voor beeld herbouwd</source>
        <translation>Reconstruit image par image</translation>
    </message>
    <message>
        <source>Reelkeep kan geen RED-, Canon RAW- of Nikon RAW-opnamen afspelen. Hun beelden worden hier niet getoond, en een herbouwd bestand wordt niet afgespeeld om het te controleren: open het daarna in de software van de cameramaker of in DaVinci Resolve.</source>
        <translation>Reelkeep ne peut pas lire les enregistrements RED, Canon RAW ou Nikon RAW. Leurs images ne sont pas affichées ici, et un fichier reconstruit n’est pas lu pour le vérifier : ouvrez-le ensuite dans le logiciel du fabricant de la caméra ou dans DaVinci Resolve.</translation>
    </message>
    <message>
        <source>Blackmagic RAW komt terug als</source>
        <translation>Blackmagic RAW revient en</translation>
    </message>
    <message>
        <source>Oorspronkelijk formaat · BRAW (.braw)</source>
        <translation>Format d’origine · BRAW (.braw)</translation>
    </message>
    <message>
        <source>Gerepareerde video · ProRes 422 (.mov)</source>
        <translation>Vidéo réparée · ProRes 422 (.mov)</translation>
    </message>
    <message>
        <source>Een bestand in het oorspronkelijke formaat bewaart elk beeld zoals het op de schijf staat: schade die deze previews opvullen met beelden ernaast, zit er nog in. Kies Gerepareerde video voor het beeld zoals je het hier ziet.</source>
        <translation>Un fichier au format d’origine conserve chaque image telle qu’elle est sur le disque : les dégâts que ces aperçus comblent avec des images voisines y sont toujours. Choisissez Vidéo réparée pour l’image telle que vous la voyez ici.</translation>
    </message>
    <message>
        <source>Beschadigde opnamen. Reelkeep maakt een nieuw bestand van elk beeld dat nog te lezen is. Waar beelden te zien zijn, bekijk ze voordat je kiest.</source>
        <translation>Enregistrements endommagés. Reelkeep crée un nouveau fichier à partir de chaque image encore lisible. Là où des images sont visibles, regardez-les avant de choisir.</translation>
    </message>
    <message>
        <source>Beschadigde opnamen. Reelkeep maakt een nieuw bestand van elk beeld dat nog te lezen is.</source>
        <translation>Enregistrements endommagés. Reelkeep crée un nouveau fichier à partir de chaque image encore lisible.</translation>
    </message>
    <message>
        <source>Alleen beeld: een ProRes-kopie bevat geen geluid.</source>
        <translation>Image seule : une copie ProRes ne contient pas de son.</translation>
    </message>
    <message>
        <source>Het geluid komt mee waar het nog op de schijf staat; waar het verloren ging, is het stil.</source>
        <translation>Le son suit là où il est encore sur le disque ; là où il a été perdu, c’est silencieux.</translation>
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
        <translation>%@ × %@ · %@ images</translation>
    </message>
    <message>
        <source>%@ · %@ · %@</source>
        <translation>%@ · %@ · %@</translation>
    </message>
    <message>
        <source>Herstelkeuze</source>
        <translation>Choix de restauration</translation>
    </message>
    <message>
        <source>Kies</source>
        <translation>Choisir</translation>
    </message>
</context>
<context>
    <name>app::DiagnosisGroupList</name>
    <message>
        <source>Geen groepen gevonden</source>
        <translation>Aucun groupe trouvé</translation>
    </message>
</context>
<context>
    <name>app::DiagnosisRestoreSection</name>
    <message>
        <source>Gekozen video</source>
        <translation>Vidéo choisie</translation>
    </message>
    <message>
        <source>Groep #%@</source>
        <translation>Groupe n° %@</translation>
    </message>
    <message>
        <source>Geen</source>
        <translation>Aucun</translation>
    </message>
    <message>
        <source>Herstelde BRAW is gereed</source>
        <translation>Le BRAW restauré est prêt</translation>
    </message>
    <message>
        <source>Toon herstelde video in map</source>
        <translation>Afficher la vidéo restaurée dans le dossier</translation>
    </message>
    <message>
        <source>Herstel geselecteerde video</source>
        <translation>Restaurer la vidéo sélectionnée</translation>
    </message>
    <message>
        <source>Maak watermerkpreview</source>
        <translation>Créer un aperçu filigrané</translation>
    </message>
    <message>
        <source>Toon previewbestanden</source>
        <translation>Afficher les fichiers d’aperçu</translation>
    </message>
    <message>
        <source>Toon previewrapport</source>
        <translation>Afficher le rapport d&apos;aperçu</translation>
    </message>
</context>
<context>
    <name>app::DiagnosisSummaryView</name>
    <message>
        <source>Diagnoseoverzicht</source>
        <translation>Aperçu du diagnostic</translation>
    </message>
    <message>
        <source>Categorie</source>
        <translation>Catégorie</translation>
    </message>
    <message>
        <source>Bewijssterkte</source>
        <translation>Force de la preuve</translation>
    </message>
    <message>
        <source>Geldige frames</source>
        <translation>Images valides</translation>
    </message>
    <message>
        <source>Afgewezen kandidaten</source>
        <translation>Candidats rejetés</translation>
    </message>
    <message>
        <source>Kandidaatgroepen</source>
        <translation>Groupes candidats</translation>
    </message>
    <message>
        <source>Selecteerbare groepen</source>
        <translation>Groupes sélectionnables</translation>
    </message>
    <message>
        <source>Geselecteerde frames</source>
        <translation>Images sélectionnées</translation>
    </message>
    <message>
        <source>Geselecteerde bytes</source>
        <translation>Octets sélectionnés</translation>
    </message>
    <message>
        <source>Gevonden videogroepen</source>
        <translation>Groupes vidéo trouvés</translation>
    </message>
    <message>
        <source>Exact gehashte frames</source>
        <translation>Images hachées exactement</translation>
    </message>
    <message>
        <source>Direct SDK-geschikt</source>
        <translation>Directement éligibles au SDK</translation>
    </message>
    <message>
        <source>Eerst reconstructie nodig</source>
        <translation>Reconstruction nécessaire d&apos;abord</translation>
    </message>
    <message>
        <source>Previewbestanden aanwezig</source>
        <translation>Fichiers d&apos;aperçu présents</translation>
    </message>
    <message>
        <source>Preview-evidence</source>
        <translation>Preuves d&apos;aperçu</translation>
    </message>
    <message>
        <source>Herstel geselecteerde video</source>
        <translation>Restaurer la vidéo sélectionnée</translation>
    </message>
    <message>
        <source>Technische herstelinstellingen (engineering)</source>
        <translation>Réglages techniques de restauration (ingénierie)</translation>
    </message>
</context>
<context>
    <name>app::RecoveryStepsView</name>
    <message>
        <source>Deze stap kopieert uitsluitend opnieuw gevalideerde framebytes naar een nieuw bestand. Het bronbestand blijft alleen-lezen.</source>
        <translation>Cette étape copie uniquement les octets d’images revalidés dans un nouveau fichier. Le fichier source reste en lecture seule.</translation>
    </message>
    <message>
        <source>Gekozen groep</source>
        <translation>Groupe choisi</translation>
    </message>
    <message>
        <source>Catalogus SHA-256</source>
        <translation>SHA-256 du catalogue</translation>
    </message>
    <message>
        <source>Ik begrijp dat dit een exact framepakket maakt, nog geen speelbare BRAW</source>
        <translation>Je comprends que cela crée un paquet d’images exact, pas encore un BRAW lisible</translation>
    </message>
    <message>
        <source>Extraheer gekozen groep</source>
        <translation>Extraire le groupe choisi</translation>
    </message>
    <message>
        <source>Exact framepakket veilig aangemaakt</source>
        <translation>Paquet d’images exact créé en toute sécurité</translation>
    </message>
    <message>
        <source>Groep</source>
        <translation>Groupe</translation>
    </message>
    <message>
        <source>Exacte bytes</source>
        <translation>Octets exacts</translation>
    </message>
    <message>
        <source>Toon framepakket</source>
        <translation>Afficher le paquet d’images</translation>
    </message>
    <message>
        <source>Toon extractierapport</source>
        <translation>Afficher le rapport d’extraction</translation>
    </message>
    <message>
        <source>Dit bestand is bewijs/input voor de volgende containersynthese; het is nog niet afspeelbaar.</source>
        <translation>Ce fichier est une preuve/entrée pour la prochaine synthèse de conteneur ; il n’est pas encore lisible.</translation>
    </message>
    <message>
        <source>Volgende stap: video-only BRAW bouwen</source>
        <translation>Étape suivante : construire un BRAW vidéo seule</translation>
    </message>
    <message>
        <source>De app maakt een nieuwe BRAW-container rond de exacte frames. Audio en opname-specifieke identiteit worden bewust niet overgenomen.</source>
        <translation>L’app crée un nouveau conteneur BRAW autour des images exactes. L’audio et l’identité propre à l’enregistrement ne sont volontairement pas repris.</translation>
    </message>
    <message>
        <source>Gezond compatibel BRAW-profiel</source>
        <translation>Profil BRAW sain et compatible</translation>
    </message>
    <message>
        <source>Ik begrijp dat deze eerste herstelde BRAW alleen video bevat</source>
        <translation>Je comprends que ce premier BRAW restauré ne contient que la vidéo</translation>
    </message>
    <message>
        <source>Bouw video-only BRAW</source>
        <translation>Construire un BRAW vidéo seule</translation>
    </message>
    <message>
        <source>Video-only BRAW structureel gevalideerd</source>
        <translation>BRAW vidéo seule validé structurellement</translation>
    </message>
    <message>
        <source>Frames</source>
        <translation>Images</translation>
    </message>
    <message>
        <source>Grootte</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Son</translation>
    </message>
    <message>
        <source>Bewust weggelaten</source>
        <translation>Volontairement omis</translation>
    </message>
    <message>
        <source>Toon herstelde BRAW</source>
        <translation>Afficher le BRAW récupéré</translation>
    </message>
    <message>
        <source>Toon syntheserapport</source>
        <translation>Afficher le rapport de synthèse</translation>
    </message>
    <message>
        <source>Laatste technische poort: officiële SDK</source>
        <translation>Dernier contrôle technique : SDK officiel</translation>
    </message>
    <message>
        <source>De app controleert de eerste, middelste en laatste unieke framepositie met de geïnstalleerde Blackmagic RAW SDK. Er worden geen previews of bronwijzigingen gemaakt.</source>
        <translation>L’app vérifie la première, la médiane et la dernière position d’image unique avec le Blackmagic RAW SDK installé. Aucun aperçu ni aucune modification de la source n’est effectué.</translation>
    </message>
    <message>
        <source>Ik geef toestemming voor read-only SDK-decode van maximaal drie controleframes</source>
        <translation>J’autorise le décodage en lecture seule par le SDK d’au plus trois images de contrôle</translation>
    </message>
    <message>
        <source>Valideer met officiële SDK</source>
        <translation>Valider avec le SDK officiel</translation>
    </message>
    <message>
        <source>Officiële SDK-validatie geslaagd</source>
        <translation>Validation par le SDK officiel réussie</translation>
    </message>
    <message>
        <source>Officiële SDK-validatie gefaald</source>
        <translation>Échec de la validation par le SDK officiel</translation>
    </message>
    <message>
        <source>SDK-versie</source>
        <translation>Version du SDK</translation>
    </message>
    <message>
        <source>Frames gecontroleerd</source>
        <translation>Images vérifiées</translation>
    </message>
    <message>
        <source>Frameposities</source>
        <translation>Positions d’image</translation>
    </message>
    <message>
        <source>Toon SDK-validatierapport</source>
        <translation>Afficher le rapport de validation du SDK</translation>
    </message>
    <message>
        <source>Officiële SDK-validatie is uitgevoerd.</source>
        <translation>La validation par le SDK officiel a été effectuée.</translation>
    </message>
    <message>
        <source>Container, index en frames zijn gevalideerd; officiële SDK-decode volgt nog als aparte controle.</source>
        <translation>Le conteneur, l’index et les images sont validés ; le décodage par le SDK officiel suit comme contrôle séparé.</translation>
    </message>
    <message>
        <source>decode + verwerking geslaagd</source>
        <translation>décodage + traitement réussis</translation>
    </message>
    <message>
        <source>gefaald</source>
        <translation>échec</translation>
    </message>
    <message>
        <source>Geen</source>
        <translation>Aucun</translation>
    </message>
</context>
<context>
    <name>app::JobDetailView</name>
    <message>
        <source>Start / herstel</source>
        <translation>Démarrer / reprendre</translation>
    </message>
    <message>
        <source>Pauzeer</source>
        <translation>Mettre en pause</translation>
    </message>
    <message>
        <source>Hervat</source>
        <translation>Reprendre</translation>
    </message>
    <message>
        <source>Annuleer</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Toon jobmap</source>
        <translation>Afficher le dossier de la tâche</translation>
    </message>
    <message>
        <source>Bron SHA-256</source>
        <translation>SHA-256 de la source</translation>
    </message>
    <message>
        <source>Brongrootte</source>
        <translation>Taille de la source</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>Opération</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>Événements</translation>
    </message>
    <message>
        <source>Herstarts</source>
        <translation>Redémarrages</translation>
    </message>
    <message>
        <source>Forensische identiteit</source>
        <translation>Identité forensique</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Genre</translation>
    </message>
    <message>
        <source>Pad</source>
        <translation>Chemin</translation>
    </message>
    <message>
        <source>Toon resultaat in map</source>
        <translation>Afficher le résultat dans le dossier</translation>
    </message>
    <message>
        <source>Resultaat</source>
        <translation>Résultat</translation>
    </message>
    <message>
        <source>Fout</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Deze fout is mogelijk opnieuw uitvoerbaar.</source>
        <translation>Une nouvelle exécution peut réussir.</translation>
    </message>
    <message>
        <source>Voor deze fout is nieuwe, geldige invoer nodig.</source>
        <translation>Cette erreur demande une nouvelle entrée valide.</translation>
    </message>
</context>
<context>
    <name>app::RecordingResultsModel</name>
    <message>
        <source>Video %@</source>
        <translation>Vidéo %@</translation>
    </message>
</context>
<context>
    <name>app::ResultLine</name>
    <message>
        <source>Te controleren</source>
        <translation>À vérifier</translation>
    </message>
    <message>
        <source>Klaar</source>
        <translation>Terminé</translation>
    </message>
</context>
<context>
    <name>app::SimpleRestoreStep</name>
    <message>
        <source>Bezig met terughalen…</source>
        <translation>Récupération en cours…</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Naast wat terugkwam wordt een verslag bewaard. Controleer belangrijke opnamen ook in je montageprogramma.</source>
        <translation>Un rapport est enregistré à côté de ce qui a été récupéré. Vérifiez aussi les enregistrements importants dans votre logiciel de montage.</translation>
    </message>
    <message>
        <source>Andere schijf</source>
        <translation>Autre disque</translation>
    </message>
    <message>
        <source>Terug naar de lijst</source>
        <translation>Retour à la liste</translation>
    </message>
    <message>
        <source>Ga verder met onafgemaakte bestanden</source>
        <translation>Continuer avec les fichiers inachevés</translation>
    </message>
    <message>
        <source>Toon in map</source>
        <translation>Afficher dans le dossier</translation>
    </message>
    <message>
        <source>Stopt na de huidige stap…</source>
        <translation>Arrêt après l’étape en cours…</translation>
    </message>
    <message>
        <source>Pauzeer na deze stap</source>
        <translation>Pause après cette étape</translation>
    </message>
    <message>
        <source>Herbouwd</source>
        <translation>Reconstruit</translation>
    </message>
    <message>
        <source>%@ opname</source>
        <translation>%@ enregistrement</translation>
    </message>
    <message>
        <source>%@ opnamen</source>
        <translation>%@ enregistrements</translation>
    </message>
    <message>
        <source>Toon ze</source>
        <translation>Les afficher</translation>
    </message>
    <message>
        <source>Teruggekopieerd</source>
        <translation>Recopiés</translation>
    </message>
    <message>
        <source>%@ bestand</source>
        <translation>%@ fichier</translation>
    </message>
    <message>
        <source>%@ bestanden</source>
        <translation>%@ fichiers</translation>
    </message>
    <message>
        <source>%@ beschadigde opname is gekozen en niet herbouwd. Die staat nog in de lijst.</source>
        <translation>%@ enregistrement endommagé a été choisi et n’a pas été reconstruit. Il est toujours dans la liste.</translation>
    </message>
    <message>
        <source>%@ beschadigde opnamen zijn gekozen en niet herbouwd. Ze staan nog in de lijst.</source>
        <translation>%@ enregistrements endommagés ont été choisis et n’ont pas été reconstruits. Ils sont toujours dans la liste.</translation>
    </message>
</context>
<context>
    <name>app::SimpleResultRow</name>
    <message>
        <source>Wacht</source>
        <translation>En attente</translation>
    </message>
    <message>
        <source>Beelden veilig uitlezen</source>
        <translation>Lecture sûre des images</translation>
    </message>
    <message>
        <source>Nieuwe BRAW opbouwen</source>
        <translation>Construction d’un nouveau BRAW</translation>
    </message>
    <message>
        <source>Controleren met officiële SDK</source>
        <translation>Vérification avec le SDK officiel</translation>
    </message>
    <message>
        <source>Opgeslagen · steekproeven gecontroleerd</source>
        <translation>Enregistré · échantillons vérifiés</translation>
    </message>
    <message>
        <source>Niet hersteld</source>
        <translation>Non récupéré</translation>
    </message>
    <message>
        <source>%@ · %@ fps · %@ × %@</source>
        <translation>%@ · %@ i/s · %@ × %@</translation>
    </message>
    <message>
        <source>Video %@</source>
        <translation>Vidéo %@</translation>
    </message>
    <message>
        <source>Bestandscontrole</source>
        <translation>Contrôle du fichier</translation>
    </message>
    <message>
        <source>SHA-256: %@</source>
        <translation>SHA-256 : %@</translation>
    </message>
    <message>
        <source>Deze vingerafdruk controleert het opgeslagen bestand. SDK-steekproeven zijn geen volledige afspeelcontrole.</source>
        <translation>Cette empreinte vérifie le fichier enregistré. Les échantillons du SDK ne sont pas un contrôle complet de la lecture.</translation>
    </message>
</context>
<context>
    <name>app::SimpleDiskStep</name>
    <message>
        <source>Kies je bron</source>
        <translation>Choisissez votre source</translation>
    </message>
    <message>
        <source>Vernieuw</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>Toon eerdere vondsten</source>
        <translation>Afficher les trouvailles précédentes</translation>
    </message>
    <message>
        <source>Doorzoek deze schijf</source>
        <translation>Analyser ce disque</translation>
    </message>
    <message>
        <source>De eerste vondsten verschijnen binnen een minuut. Daarna leest Reelkeep de hele schijf één keer, voor opnamen die hun naam kwijt zijn. Bij een schijf van 1 TB kan dat een paar uur duren; je kunt stoppen en later verdergaan.</source>
        <translation>Les premières trouvailles apparaissent en moins d’une minute. Ensuite, Reelkeep lit tout le disque une fois, pour les enregistrements qui ont perdu leur nom. Sur un disque de 1 To, cela peut prendre quelques heures ; vous pouvez arrêter et reprendre plus tard.</translation>
    </message>
    <message>
        <source>Werken vanaf een schijfimage</source>
        <translation>Travailler à partir d’une image disque</translation>
    </message>
    <message>
        <source>Heb je al een forensische kopie? Analyseer die image om de oorspronkelijke schijf te ontzien. Direct scannen leest de aangesloten schijf; Reelkeep maakt daarbij niet automatisch een image.</source>
        <translation>Vous avez déjà une copie forensique ? Analysez cette image pour ménager le disque d’origine. L’analyse directe lit le disque connecté ; Reelkeep ne crée pas d’image automatiquement.</translation>
    </message>
    <message>
        <source>Kies een bestaande schijfimage…</source>
        <translation>Choisir une image disque existante…</translation>
    </message>
    <message>
        <source>Geen externe schijf gevonden</source>
        <translation>Aucun disque externe trouvé</translation>
    </message>
    <message>
        <source>Sluit de schijf aan en kies Vernieuw.</source>
        <translation>Branchez le disque et choisissez Actualiser.</translation>
    </message>
    <message>
        <source>Beschermd: het systeem opent deze schijf alleen-lezen, ook als Reelkeep gesloten is.</source>
        <translation>Protégé : le système ouvre ce disque en lecture seule, même quand Reelkeep est fermé.</translation>
    </message>
    <message>
        <source>Is dit niet de schijf waarvan je wilt herstellen, maar bijvoorbeeld de schijf waar je naartoe exporteert? Kies dan ‘Klaar met deze schijf’.</source>
        <translation>Ce n’est pas le disque à récupérer, mais par exemple celui vers lequel vous exportez ? Choisissez alors « Terminé avec ce disque ».</translation>
    </message>
    <message>
        <source>Klaar met deze schijf</source>
        <translation>Terminé avec ce disque</translation>
    </message>
    <message>
        <source>Stopt de bescherming. Bij de volgende keer aansluiten koppelt het systeem de schijf weer normaal aan.</source>
        <translation>Arrête la protection. À la prochaine connexion, le système monte de nouveau le disque normalement.</translation>
    </message>
    <message>
        <source>De vorige zoekopdracht is geannuleerd.</source>
        <translation>La recherche précédente a été annulée.</translation>
    </message>
    <message>
        <source>Hervat vanaf checkpoint</source>
        <translation>Reprendre au point de contrôle</translation>
    </message>
</context>
<context>
    <name>app::RecoveryToolbar</name>
    <message>
        <source>Schijf veilig uitwerpen</source>
        <translation>Éjecter le disque en toute sécurité</translation>
    </message>
    <message>
        <source>Meer</source>
        <translation>Plus</translation>
    </message>
    <message>
        <source>Scan bekijken</source>
        <translation>Voir l’analyse</translation>
    </message>
    <message>
        <source>Nieuwe scan van deze schijf</source>
        <translation>Nouvelle analyse de ce disque</translation>
    </message>
    <message>
        <source>Kies een hele opname van dezelfde camera…</source>
        <translation>Choisir un enregistrement complet de la même caméra…</translation>
    </message>
    <message>
        <source>Exporteer diagnostiek…</source>
        <translation>Exporter le diagnostic…</translation>
    </message>
    <message>
        <source>Scan verwijderen…</source>
        <translation>Supprimer l’analyse…</translation>
    </message>
    <message>
        <source>Meer knoppen</source>
        <translation>Autres boutons</translation>
    </message>
</context>
<context>
    <name>app::ErrorAlert</name>
    <message>
        <source>Onbekende fout</source>
        <translation>Erreur inconnue</translation>
    </message>
    <message>
        <source>Reelkeep</source>
        <translation>Reelkeep</translation>
    </message>
    <message>
        <source>Sluiten</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>app::NewJobView</name>
    <message>
        <source>Video herstellen</source>
        <translation>Récupérer la vidéo</translation>
    </message>
    <message>
        <source>Kies een fysiek aangesloten schijf, beschadigd BRAW-bestand of forensische schijfimage. Reelkeep leest de bron en verzamelt bewijs voor mogelijk herstel.</source>
        <translation>Choisissez un disque connecté physiquement, un fichier BRAW endommagé ou une image disque forensique. Reelkeep lit la source et rassemble des éléments pour une récupération possible.</translation>
    </message>
    <message>
        <source>Kies bron</source>
        <translation>Choisir la source</translation>
    </message>
    <message>
        <source>Bekijk vondsten</source>
        <translation>Examiner les trouvailles</translation>
    </message>
    <message>
        <source>Herstel</source>
        <translation>Récupérer</translation>
    </message>
    <message>
        <source>Bron</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>Wat wil je scannen?</source>
        <translation>Que voulez-vous analyser ?</translation>
    </message>
    <message>
        <source>Optioneel: gezonde BRAW-referentievideo</source>
        <translation>Facultatif : vidéo BRAW de référence saine</translation>
    </message>
    <message>
        <source>Gezonde BRAW-referentie</source>
        <translation>Référence BRAW saine</translation>
    </message>
    <message>
        <source>De gekozen bron wordt nooit gewijzigd.</source>
        <translation>La source choisie n’est jamais modifiée.</translation>
    </message>
    <message>
        <source>Wis keuze</source>
        <translation>Effacer le choix</translation>
    </message>
    <message>
        <source>Start veilige scan</source>
        <translation>Lancer l’analyse sûre</translation>
    </message>
    <message>
        <source>Scan bron</source>
        <translation>Analyser la source</translation>
    </message>
</context>
<context>
    <name>app::RootView</name>
    <message>
        <source>Vernieuw</source>
        <translation>Actualiser</translation>
    </message>
    <message>
        <source>Job niet gevonden</source>
        <translation>Tâche introuvable</translation>
    </message>
</context>
<context>
    <name>app::SidebarListModel</name>
    <message>
        <source>Nieuwe diagnose</source>
        <translation>Nouveau diagnostic</translation>
    </message>
    <message>
        <source>Jobs</source>
        <translation>Tâches</translation>
    </message>
</context>
<context>
    <name>app::SimpleRecoveryView</name>
    <message>
        <source>Stap 1 · Zoeken</source>
        <translation>Étape 1 · Rechercher</translation>
    </message>
    <message>
        <source>Vind je reelkeep terug.</source>
        <translation>Retrouvez vos images.</translation>
    </message>
    <message>
        <source>Begin met de schijf waarop je beelden stonden. Reelkeep leest de bron en bewaart alle resultaten afzonderlijk.</source>
        <translation>Commencez par le disque sur lequel se trouvaient vos images. Reelkeep lit la source et conserve chaque résultat à part.</translation>
    </message>
    <message>
        <source>Stap 3 · Terughalen</source>
        <translation>Étape 3 · Récupération</translation>
    </message>
    <message>
        <source>Je selectie wordt veilig opgeslagen.</source>
        <translation>Votre sélection est enregistrée en toute sécurité.</translation>
    </message>
    <message>
        <source>Reelkeep leest, bouwt op en controleert elke uitvoer. De bron blijft ongewijzigd.</source>
        <translation>Reelkeep lit, reconstruit et vérifie chaque sortie. La source reste inchangée.</translation>
    </message>
    <message>
        <source>Stap 3 · Teruggehaald</source>
        <translation>Étape 3 · Récupéré</translation>
    </message>
    <message>
        <source>Opgeslagen in %@. Je schijf is alleen gelezen.</source>
        <translation>Enregistré dans %@. Votre disque a seulement été lu.</translation>
    </message>
    <message>
        <source>Bekijk per bestand wat is opgeslagen en gecontroleerd. Controleer belangrijke opnamen ook volledig in je montageprogramma.</source>
        <translation>Voyez pour chaque fichier ce qui a été enregistré et vérifié. Vérifiez aussi les enregistrements importants en entier dans votre logiciel de montage.</translation>
    </message>
    <message>
        <source>Reelkeep</source>
        <translation>Reelkeep</translation>
    </message>
    <message>
        <source>Uitgeworpen. Je kunt de kabel losmaken.</source>
        <translation>Éjecté. Vous pouvez débrancher le câble.</translation>
    </message>
    <message>
        <source>Voortgang nog niet op schijf bewaard</source>
        <translation>Progression pas encore enregistrée sur le disque</translation>
    </message>
    <message>
        <source>Kies werkmap…</source>
        <translation>Choisir le dossier de travail…</translation>
    </message>
    <message>
        <source>Deze scan verwijderen?</source>
        <translation>Supprimer ce scan ?</translation>
    </message>
    <message>
        <source>De gevonden video's, voorbeelden en stukken van deze scan worden van deze computer verwijderd. Je schijf wordt niet gewijzigd; je kunt hem later opnieuw scannen.</source>
        <translation>Les vidéos, aperçus et morceaux trouvés par ce scan sont supprimés de cet ordinateur. Votre disque n’est pas modifié ; vous pourrez le scanner à nouveau plus tard.</translation>
    </message>
    <message>
        <source>Scan verwijderen</source>
        <translation>Supprimer le scan</translation>
    </message>
    <message>
        <source>Annuleer</source>
        <translation>Annuler</translation>
    </message>
</context>
</TS>
