<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>app</name>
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
</TS>
