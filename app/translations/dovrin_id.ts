<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="id">
<context>
    <name>app</name>
    <message>
        <source>Deze delen konden voor deze scan niet worden gecontroleerd. Je scan blijft bewaard.</source>
        <translation>Bagian-bagian ini tidak dapat diperiksa untuk pemindaian ini. Pemindaian Anda tetap disimpan.</translation>
    </message>
    <message>
        <source>Een preview ontbreekt of is veranderd. Je scan blijft bewaard.</source>
        <translation>Sebuah pratinjau hilang atau telah berubah. Pemindaian Anda tetap disimpan.</translation>
    </message>
    <message>
        <source>Kies minstens één beschikbaar deel.</source>
        <translation>Pilih setidaknya satu bagian yang tersedia.</translation>
    </message>
    <message>
        <source>Gerepareerd: %@ van %@ beelden opgevuld met beelden ernaast</source>
        <translation>Diperbaiki: %@ dari %@ bingkai diisi dengan bingkai di sebelahnya</translation>
    </message>
    <message>
        <source>Gerepareerd: %@ van %@ beelden opgevuld met beelden ernaast (%@%% van het beeld)</source>
        <translation>Diperbaiki: %@ dari %@ bingkai diisi dengan bingkai di sebelahnya (%@%% dari gambar)</translation>
    </message>
    <message>
        <source>Gerepareerd: %@ van %@ beelden opgevuld met beelden ernaast (minder dan 1%% van het beeld)</source>
        <translation>Diperbaiki: %@ dari %@ bingkai diisi dengan bingkai di sebelahnya (kurang dari 1%% dari gambar)</translation>
    </message>
    <message>
        <source>%@ beeld laat nog schade zien</source>
        <translation>%@ bingkai masih menunjukkan kerusakan</translation>
    </message>
    <message>
        <source>%@ beelden laten nog schade zien</source>
        <translation>%@ bingkai masih menunjukkan kerusakan</translation>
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
        <translation>Pulihkan rekaman dari kartu dan disk</translation>
    </message>
    <message>
        <source>Kies een schijf of schijfkopie om te beginnen.</source>
        <translation>Pilih disk atau image disk untuk memulai.</translation>
    </message>
    <message>
        <source>Versie %@</source>
        <translation>Versi %@</translation>
    </message>
</context>
</TS>
