<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="id">
<context>
    <name>app</name>
    <message>
        <source>Bestanden</source>
        <translation>Berkas</translation>
    </message>
    <message>
        <source>Zonder mapvermelding</source>
        <translation>Tanpa folder</translation>
    </message>
    <message>
        <source>Bestand %@</source>
        <translation>Berkas %@</translation>
    </message>
    <message>
        <source>%@ is niet uitgelezen: Reelkeep heeft daarvoor tijdelijk %@ vrij nodig op de systeemschijf van deze computer en er is %@ vrij. Maak daar ruimte vrij en exporteer opnieuw.</source>
        <translation>%@ tidak dibaca: Reelkeep untuk sementara membutuhkan %@ ruang kosong di disk sistem komputer ini dan yang tersedia %@. Kosongkan ruang di sana lalu ekspor lagi.</translation>
    </message>
    <message>
        <source>Bestanden veilig uitlezen (%@ van %@)…</source>
        <translation>Membaca berkas dengan aman (%@ dari %@)…</translation>
    </message>
    <message>
        <source>Bestanden zonder mapvermelding uitlezen (%@ van %@)…</source>
        <translation>Membaca berkas tanpa folder (%@ dari %@)…</translation>
    </message>
    <message>
        <source>Een deel van de bestanden kon niet van de schijf worden gelezen.</source>
        <translation>Sebagian berkas tidak dapat dibaca dari disk.</translation>
    </message>
    <message>
        <source>%@ gekopieerd bestand lijkt onvolledig of beschadigd en gaat misschien niet open. Het is gekopieerd zoals het op de schijf stond.</source>
        <translation>%@ berkas yang disalin tampak tidak lengkap atau rusak dan mungkin tidak dapat dibuka. Berkas disalin seperti adanya di disk.</translation>
    </message>
    <message>
        <source>%@ gekopieerde bestanden lijken onvolledig of beschadigd en gaan misschien niet open. Ze zijn gekopieerd zoals ze op de schijf stonden.</source>
        <translation>%@ berkas yang disalin tampak tidak lengkap atau rusak dan mungkin tidak dapat dibuka. Berkas disalin seperti adanya di disk.</translation>
    </message>
    <message>
        <source>%@ bestand kon niet worden uitgelezen.</source>
        <translation>%@ berkas tidak dapat dibaca.</translation>
    </message>
    <message>
        <source>%@ bestanden konden niet worden uitgelezen.</source>
        <translation>%@ berkas tidak dapat dibaca.</translation>
    </message>
    <message>
        <source>Bestanden kopiëren naar %@…</source>
        <translation>Menyalin berkas ke %@…</translation>
    </message>
    <message>
        <source>Controleren of %@ afspeelt…</source>
        <translation>Memeriksa apakah %@ dapat diputar…</translation>
    </message>
    <message>
        <source>%@ origineel bestand is gecontroleerd, maar het formaat kon niet worden nagekeken. Controleer het in de software van de cameramaker.</source>
        <translation>%@ berkas asli telah diperiksa, tetapi formatnya tidak dapat diverifikasi. Periksa di perangkat lunak pembuat kamera.</translation>
    </message>
    <message>
        <source>%@ originele bestanden zijn gecontroleerd, maar hun formaat kon niet worden nagekeken. Controleer ze in de software van de cameramaker.</source>
        <translation>%@ berkas asli telah diperiksa, tetapi formatnya tidak dapat diverifikasi. Periksa di perangkat lunak pembuat kamera.</translation>
    </message>
    <message>
        <source>Kies een map op een andere schijf voor de herstelde video's</source>
        <translation>Pilih folder di disk lain untuk video yang dipulihkan</translation>
    </message>
    <message>
        <source>Kies een map op een andere schijf. Herstelde video's mogen niet naar de beschadigde schijf worden geschreven.</source>
        <translation>Pilih folder di disk lain. Video yang dipulihkan tidak boleh ditulis ke disk yang rusak.</translation>
    </message>
    <message>
        <source>Bestandenlijst kon niet worden gemaakt: %@</source>
        <translation>Daftar file tidak dapat dibuat: %@</translation>
    </message>
    <message>
        <source>De lijst met bestanden kon niet worden gemaakt. Probeer het opnieuw. Lukt het weer niet, exporteer dan de diagnostiek en stuur die naar support.</source>
        <translation>Daftar file tidak dapat dibuat. Coba lagi. Jika gagal lagi, ekspor diagnostik dan kirimkan ke dukungan.</translation>
    </message>
    <message>
        <source>Bestandenlijst kon niet worden gelezen: %@</source>
        <translation>Daftar file tidak dapat dibaca: %@</translation>
    </message>
    <message>
        <source>Het bestandenrapport ontbreekt. Probeer de bestandenlijst opnieuw te laden.</source>
        <translation>Laporan file tidak ada. Coba muat ulang daftar file.</translation>
    </message>
    <message>
        <source>Zoeken naar bestanden waarvan de naam weg is, is mislukt. Probeer het opnieuw. Lukt het weer niet, exporteer dan de diagnostiek en stuur die naar support.</source>
        <translation>Pencarian file yang namanya hilang gagal. Coba lagi. Jika gagal lagi, ekspor diagnostik dan kirimkan ke dukungan.</translation>
    </message>
    <message>
        <source>Zoekstatus kon niet worden gelezen: %@</source>
        <translation>Status pencarian tidak dapat dibaca: %@</translation>
    </message>
    <message>
        <source>Zoeken zonder mapvermelding kon niet starten: %@</source>
        <translation>Pencarian file tanpa entri folder tidak dapat dimulai: %@</translation>
    </message>
    <message>
        <source>Het zoekrapport ontbreekt. Probeer het resultaat opnieuw te laden.</source>
        <translation>Laporan pencarian tidak ada. Coba muat ulang hasilnya.</translation>
    </message>
    <message>
        <source>Zoekresultaat kon niet worden gelezen: %@</source>
        <translation>Hasil pencarian tidak dapat dibaca: %@</translation>
    </message>
    <message>
        <source>Aangemaakt</source>
        <translation>Dibuat</translation>
    </message>
    <message>
        <source>In wachtrij</source>
        <translation>Dalam antrean</translation>
    </message>
    <message>
        <source>Bezig</source>
        <translation>Berjalan</translation>
    </message>
    <message>
        <source>Gepauzeerd</source>
        <translation>Dijeda</translation>
    </message>
    <message>
        <source>Voltooid</source>
        <translation>Selesai</translation>
    </message>
    <message>
        <source>Geannuleerd</source>
        <translation>Dibatalkan</translation>
    </message>
    <message>
        <source>Mislukt</source>
        <translation>Gagal</translation>
    </message>
    <message>
        <source>Voorbereiden</source>
        <translation>Menyiapkan</translation>
    </message>
    <message>
        <source>Media scannen</source>
        <translation>Memindai media</translation>
    </message>
    <message>
        <source>Structuur analyseren</source>
        <translation>Menganalisis struktur</translation>
    </message>
    <message>
        <source>Bron opnieuw verifiëren</source>
        <translation>Memverifikasi ulang sumber</translation>
    </message>
    <message>
        <source>Kandidaten beoordelen</source>
        <translation>Menilai kandidat</translation>
    </message>
    <message>
        <source>Previewbewijs voorbereiden</source>
        <translation>Menyiapkan bukti pratinjau</translation>
    </message>
    <message>
        <source>Eindcontrole bron</source>
        <translation>Pemeriksaan akhir sumber</translation>
    </message>
    <message>
        <source>Rapport publiceren</source>
        <translation>Menerbitkan laporan</translation>
    </message>
    <message>
        <source>Afgerond</source>
        <translation>Rampung</translation>
    </message>
    <message>
        <source>Schijf of bestand scannen</source>
        <translation>Memindai disk atau file</translation>
    </message>
    <message>
        <source>Gevonden video beoordelen</source>
        <translation>Tinjau video yang ditemukan</translation>
    </message>
    <message>
        <source>Videoframes veilig verzamelen</source>
        <translation>Mengumpulkan frame video dengan aman</translation>
    </message>
    <message>
        <source>Nieuwe BRAW opbouwen</source>
        <translation>Membangun BRAW baru</translation>
    </message>
    <message>
        <source>Herstel technisch valideren</source>
        <translation>Memvalidasi pemulihan secara teknis</translation>
    </message>
    <message>
        <source>Watermerkpreview maken</source>
        <translation>Membuat pratinjau bertanda air</translation>
    </message>
    <message>
        <source>Herstel gereed</source>
        <translation>Pemulihan siap</translation>
    </message>
    <message>
        <source>Herstel afgewezen door eindcontrole</source>
        <translation>Pemulihan ditolak oleh pemeriksaan akhir</translation>
    </message>
    <message>
        <source>Workflow mislukt</source>
        <translation>Alur kerja gagal</translation>
    </message>
    <message>
        <source>De opgeslagen bestandsmachtigingen zijn onverwacht groot.</source>
        <translation>Izin berkas yang disimpan ternyata terlalu besar.</translation>
    </message>
    <message>
        <source>De limiet voor opgeslagen bestandsmachtigingen is bereikt.</source>
        <translation>Batas izin berkas yang disimpan telah tercapai.</translation>
    </message>
    <message>
        <source>Een bestandsmachtiging is onverwacht groot.</source>
        <translation>Sebuah izin berkas ternyata terlalu besar.</translation>
    </message>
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
    <message>
        <source>Automatisch herstel stopte veilig tijdens: %@.</source>
        <translation>Pemulihan otomatis berhenti dengan aman saat: %@.</translation>
    </message>
    <message>
        <source>De engine gaf geen veilig read-only schijfdetectiecontract terug. Er wordt niets geopend.</source>
        <translation>Mesin tidak mengembalikan kontrak deteksi disk hanya-baca yang aman. Tidak ada yang dibuka.</translation>
    </message>
    <message>
        <source>Bevestig dat deze stap exacte framebytes schrijft, maar nog geen speelbare BRAW maakt.</source>
        <translation>Konfirmasikan bahwa langkah ini menulis byte bingkai yang persis, tetapi belum membuat BRAW yang dapat diputar.</translation>
    </message>
    <message>
        <source>Kies een complete, niet-overlappende videogroep uit de afgeronde diagnose.</source>
        <translation>Pilih grup video yang lengkap dan tidak tumpang tindih dari diagnosis yang selesai.</translation>
    </message>
    <message>
        <source>De extractieresultaten voldeden niet aan de verplichte veiligheidsstatus.</source>
        <translation>Hasil ekstraksi tidak memenuhi status keamanan yang diwajibkan.</translation>
    </message>
    <message>
        <source>Bevestig eerst dat de nieuwe BRAW bewust geen audio bevat.</source>
        <translation>Konfirmasikan dulu bahwa BRAW baru sengaja tidak berisi audio.</translation>
    </message>
    <message>
        <source>Maak eerst het exact gevalideerde framepakket voor deze groep.</source>
        <translation>Buat dulu paket bingkai yang tervalidasi persis untuk grup ini.</translation>
    </message>
    <message>
        <source>Kies een gezond, compatibel BRAW-profiel voor containersynthese.</source>
        <translation>Pilih profil BRAW yang sehat dan kompatibel untuk sintesis wadah.</translation>
    </message>
    <message>
        <source>De synthese-uitkomst voldeed niet aan de verplichte container-, index- of veiligheidscontroles.</source>
        <translation>Hasil sintesis tidak lolos pemeriksaan wadah, indeks, atau keamanan yang diwajibkan.</translation>
    </message>
    <message>
        <source>Bevestig eerst de read-only SDK-decode van maximaal drie controleframes.</source>
        <translation>Konfirmasikan dulu dekode SDK hanya-baca dari paling banyak tiga bingkai pemeriksaan.</translation>
    </message>
    <message>
        <source>Bouw en valideer eerst de video-only BRAW-container.</source>
        <translation>Bangun dan validasi dulu wadah BRAW khusus video.</translation>
    </message>
    <message>
        <source>De SDK-validatie-uitkomst voldeed niet aan de verplichte veiligheidscontroles.</source>
        <translation>Hasil validasi SDK tidak lolos pemeriksaan keamanan yang diwajibkan.</translation>
    </message>
    <message>
        <source>De herstelde BRAW is niet vrijgegeven omdat de officiële SDK-eindcontrole faalde.</source>
        <translation>BRAW yang dipulihkan tidak dirilis karena pemeriksaan akhir SDK resmi gagal.</translation>
    </message>
    <message>
        <source>Een watermerkpreview kan pas worden gemaakt nadat de herstelde BRAW de officiële SDK-controle heeft doorstaan.</source>
        <translation>Pratinjau bertanda air baru dapat dibuat setelah BRAW yang dipulihkan lolos pemeriksaan SDK resmi.</translation>
    </message>
    <message>
        <source>De preview-uitkomst voldeed niet aan de verplichte hash-, watermerk- of alleen-lezencontroles.</source>
        <translation>Hasil pratinjau tidak lolos pemeriksaan hash, tanda air, atau hanya-baca yang diwajibkan.</translation>
    </message>
    <message>
        <source>Het fysieke extractiebewijs, de vaste staginglocatie of de SHA-256 kwam niet meer exact overeen.</source>
        <translation>Bukti ekstraksi fisik, lokasi staging tetap, atau SHA-256 tidak lagi cocok persis.</translation>
    </message>
    <message>
        <source>Deze schijf komt niet meer overeen met de vorige scan. Start een nieuwe scan om verder te gaan. Je oude resultaten blijven bewaard.</source>
        <translation>Disk ini tidak lagi cocok dengan pemindaian sebelumnya. Mulai pemindaian baru untuk melanjutkan. Hasil lama Anda tetap disimpan.</translation>
    </message>
    <message>
        <source>Het audio-profiel van de gezonde referentie voldeed niet aan het read-only veiligheidscontract.</source>
        <translation>Profil audio dari referensi sehat tidak memenuhi kontrak keamanan hanya-baca.</translation>
    </message>
    <message>
        <source>De schijf veranderde tijdens de veiligheidscontrole. Sluit hem opnieuw aan en probeer nogmaals.</source>
        <translation>Disk berubah selama pemeriksaan keamanan. Sambungkan kembali dan coba lagi.</translation>
    </message>
    <message>
        <source>De schijf kon niet veilig worden ontkoppeld. Sluit vensters van je bestandsbeheer en apps die de schijf gebruiken en probeer opnieuw.</source>
        <translation>Disk tidak dapat dilepas dengan aman. Tutup jendela pengelola berkas dan aplikasi yang memakai disk, lalu coba lagi.</translation>
    </message>
    <message>
        <source>Er draait al een scan voor deze schijf.</source>
        <translation>Pemindaian untuk disk ini sudah berjalan.</translation>
    </message>
    <message>
        <source>De beveiligde opslag voor het scanrapport kon niet worden voorbereid.</source>
        <translation>Penyimpanan terlindungi untuk laporan pemindaian tidak dapat disiapkan.</translation>
    </message>
    <message>
        <source>De installatiecontrole van Reelkeep mislukte. Installeer de nieuwste app-build opnieuw.</source>
        <translation>Pemeriksaan instalasi Reelkeep gagal. Instal ulang build aplikasi terbaru.</translation>
    </message>
    <message>
        <source>De veilige fysieke scan kon niet worden gestart.</source>
        <translation>Pemindaian fisik yang aman tidak dapat dimulai.</translation>
    </message>
    <message>
        <source>De systeemhelper is geregistreerd en ingeschakeld.</source>
        <translation>Helper sistem sudah terdaftar dan aktif.</translation>
    </message>
    <message>
        <source>De systeemhelper kon nog niet worden geactiveerd.</source>
        <translation>Helper sistem belum dapat diaktifkan.</translation>
    </message>
    <message>
        <source>Detectie mislukt: %@</source>
        <translation>Deteksi gagal: %@</translation>
    </message>
    <message>
        <source>Schijfdetectie is mislukt: %@</source>
        <translation>Deteksi disk gagal: %@</translation>
    </message>
    <message>
        <source>Detectie geslaagd: %@ externe fysieke schijf gevonden.</source>
        <translation>Deteksi berhasil: %@ disk fisik eksternal ditemukan.</translation>
    </message>
    <message>
        <source>Schijfcontrole is mislukt: %@</source>
        <translation>Pemeriksaan disk gagal: %@</translation>
    </message>
    <message>
        <source>%@ is veilig ontdekt en automatisch geselecteerd; er zijn geen mediabytes geopend.</source>
        <translation>%@ ditemukan dengan aman dan dipilih otomatis; tidak ada byte media yang dibuka.</translation>
    </message>
    <message>
        <source>%@ is veilig ontdekt; kies hem hieronder als je hem wilt scannen. Er zijn geen mediabytes geopend.</source>
        <translation>%@ ditemukan dengan aman; pilih di bawah jika ingin memindainya. Tidak ada byte media yang dibuka.</translation>
    </message>
    <message>
        <source>Detectie geslaagd: %@ externe fysieke schijven gevonden.</source>
        <translation>Deteksi berhasil: %@ disk fisik eksternal ditemukan.</translation>
    </message>
    <message>
        <source>%@ externe fysieke schijven veilig ontdekt; kies hieronder de juiste schijf. Er zijn geen mediabytes geopend.</source>
        <translation>%@ disk fisik eksternal ditemukan dengan aman; pilih disk yang tepat di bawah. Tidak ada byte media yang dibuka.</translation>
    </message>
    <message>
        <source>%@ geselecteerd op basis van een stabiele schijfidentiteit.</source>
        <translation>%@ dipilih berdasarkan identitas disk yang stabil.</translation>
    </message>
    <message>
        <source>Kies eerst een fysieke schijf.</source>
        <translation>Pilih disk fisik terlebih dahulu.</translation>
    </message>
    <message>
        <source>De root-helper heeft de fysieke schijf uitsluitend-lezen geopend en direct weer gesloten; er zijn nul mediabytes gelezen en nul bronwrites uitgevoerd.</source>
        <translation>Helper root membuka disk fisik hanya-baca lalu langsung menutupnya lagi; nol byte media dibaca dan nol penulisan ke sumber dilakukan.</translation>
    </message>
    <message>
        <source>Schijf is ontkoppeld en klaar voor een toekomstige read-only helper-scan.</source>
        <translation>Disk sudah dilepas dan siap untuk pemindaian helper hanya-baca berikutnya.</translation>
    </message>
    <message>
        <source>Schijf klopt, maar is nog gekoppeld. De toekomstige helper ontkoppelt hem vlak voor de scan.</source>
        <translation>Disk cocok, tetapi masih terpasang. Helper akan melepasnya tepat sebelum pemindaian.</translation>
    </message>
    <message>
        <source>De geselecteerde schijf is niet meer aangesloten.</source>
        <translation>Disk yang dipilih tidak lagi tersambung.</translation>
    </message>
    <message>
        <source>De schijf is veilig gecontroleerd, maar nog niet klaar voor direct openen.</source>
        <translation>Disk sudah diperiksa dengan aman, tetapi belum siap dibuka langsung.</translation>
    </message>
    <message>
        <source>De schijf kon niet worden beschermd. Koppel hem niet aan in je bestandsbeheer.</source>
        <translation>Disk tidak dapat dilindungi. Jangan kaitkan disk ini di pengelola berkas.</translation>
    </message>
    <message>
        <source>Een volume op deze schijf is in gebruik en kon niet alleen-lezen worden gemaakt. Sluit bestanden en vensters van deze schijf en kies Vernieuw.</source>
        <translation>Sebuah volume pada disk ini sedang digunakan dan tidak dapat dibuat hanya-baca. Tutup berkas dan jendela dari disk ini lalu pilih Segarkan.</translation>
    </message>
    <message>
        <source>Deze schijf heeft geen herkenbaar volume. Koppel hem niet aan in je bestandsbeheer; Reelkeep leest hem rechtstreeks.</source>
        <translation>Disk ini tidak memiliki volume yang dapat dikenali. Jangan kaitkan disk ini di pengelola berkas; Reelkeep membacanya secara langsung.</translation>
    </message>
    <message>
        <source>Een benodigd blok voor deze video is veranderd sinds de scan. Deze video is niet uitgelezen. Je kunt andere video's proberen; de scan blijft bewaard.</source>
        <translation>Blok yang dibutuhkan video ini telah berubah sejak pemindaian. Video ini tidak dibaca. Anda dapat mencoba video lain; pemindaian tetap disimpan.</translation>
    </message>
    <message>
        <source>De opgeslagen blokcontrole is onvolledig of ongeldig. Start een nieuwe scan om deze video veilig uit te lezen; de oude scan blijft bewaard.</source>
        <translation>Pemeriksaan blok yang disimpan tidak lengkap atau tidak valid. Mulai pemindaian baru untuk membaca video ini dengan aman; pemindaian lama tetap disimpan.</translation>
    </message>
    <message>
        <source>Automatisch voorbeeld uitgesteld: de schijfsessie is onderbroken. Er is geen nieuwe volledige schijfcontrole gestart.</source>
        <translation>Pratinjau otomatis ditunda: sesi disk terputus. Tidak ada pemeriksaan disk lengkap baru yang dimulai.</translation>
    </message>
    <message>
        <source>Het oude scanrapport bevat onvoldoende gegevens voor een begrensd voorbeeld. De scan blijft behouden.</source>
        <translation>Laporan pemindaian lama tidak berisi cukup data untuk pratinjau terbatas. Pemindaian tetap disimpan.</translation>
    </message>
    <message>
        <source>De bron is niet bereikbaar. Sluit dezelfde schijf opnieuw aan en probeer nogmaals; de scan is behouden.</source>
        <translation>Sumber tidak dapat dijangkau. Hubungkan kembali disk yang sama dan coba lagi; pemindaian tetap disimpan.</translation>
    </message>
    <message>
        <source>De systeemhelper heeft geen toegang tot de bron. Controleer de systeemtoegang en probeer opnieuw.</source>
        <translation>Pembantu sistem tidak memiliki akses ke sumber. Periksa akses sistem dan coba lagi.</translation>
    </message>
    <message>
        <source>Er is onvoldoende tijdelijke opslagruimte. Maak ruimte vrij op de werkschijf en probeer opnieuw.</source>
        <translation>Ruang penyimpanan sementara tidak cukup. Kosongkan ruang pada disk kerja dan coba lagi.</translation>
    </message>
    <message>
        <source>Het scancheckpoint kan niet worden gelezen met deze engine. Werk de app en systeemhelper samen bij; de scan is behouden.</source>
        <translation>Titik pemeriksaan pemindaian tidak dapat dibaca dengan mesin ini. Perbarui aplikasi dan pembantu sistem bersamaan; pemindaian tetap disimpan.</translation>
    </message>
    <message>
        <source>De opnieuw aangesloten bron kon niet worden bevestigd. Controleer of dezelfde schijf is aangesloten en probeer opnieuw; de scan is behouden.</source>
        <translation>Sumber yang dihubungkan kembali tidak dapat dikonfirmasi. Periksa apakah disk yang sama terhubung dan coba lagi; pemindaian tetap disimpan.</translation>
    </message>
    <message>
        <source>Deze scan heeft zijn grens voor mogelijke beelden bereikt. De resultaten zijn bewaard, maar de voorbereiding kan dit onvolledige rapport niet gebruiken. Opnieuw voorbereiden lost dit niet op.</source>
        <translation>Pemindaian ini telah mencapai batas bingkai yang mungkin. Hasilnya disimpan, tetapi persiapan tidak dapat menggunakan laporan yang tidak lengkap ini. Menyiapkan ulang tidak menyelesaikannya.</translation>
    </message>
    <message>
        <source>De herstelcatalogus kon niet worden opgebouwd uit het scanrapport.</source>
        <translation>Katalog pemulihan tidak dapat dibuat dari laporan pemindaian.</translation>
    </message>
    <message>
        <source>Het extractierapport ontbreekt of kan niet worden gelezen.</source>
        <translation>Laporan ekstraksi tidak ada atau tidak dapat dibaca.</translation>
    </message>
    <message>
        <source>De tijdelijke voorbeeldbestanden konden niet aan de app worden overgedragen.</source>
        <translation>Berkas pratinjau sementara tidak dapat diserahkan ke aplikasi.</translation>
    </message>
    <message>
        <source>De systeemhelper heeft het extractierapport of de tijdelijke bestanden afgekeurd.</source>
        <translation>Pembantu sistem menolak laporan ekstraksi atau berkas sementara.</translation>
    </message>
    <message>
        <source>De scanengine kon de geselecteerde beelden niet uitlezen of valideren.</source>
        <translation>Mesin pemindai tidak dapat membaca atau memvalidasi bingkai yang dipilih.</translation>
    </message>
    <message>
        <source>De systeemhelper kon de extractie niet starten.</source>
        <translation>Pembantu sistem tidak dapat memulai ekstraksi.</translation>
    </message>
    <message>
        <source>De extractie is niet voltooid. De bron is niet gewijzigd.</source>
        <translation>Ekstraksi tidak selesai. Sumber tidak diubah.</translation>
    </message>
    <message>
        <source>Schijfsessie beveiligen; even wachten tot het systeem de schijf vrijgeeft…</source>
        <translation>Mengamankan sesi disk; menunggu sistem melepaskan disk…</translation>
    </message>
    <message>
        <source>Herstelcatalogus opbouwen uit het scanrapport…</source>
        <translation>Membangun katalog pemulihan dari laporan pemindaian…</translation>
    </message>
    <message>
        <source>Schijf controleren. Volgende voorbeelden gebruiken deze controle zolang de schijfsessie geldig blijft.</source>
        <translation>Memeriksa disk. Pratinjau berikutnya memakai pemeriksaan ini selama sesi disk tetap berlaku.</translation>
    </message>
    <message>
        <source>Bewaard scanrapport controleren…</source>
        <translation>Memeriksa laporan pemindaian yang disimpan…</translation>
    </message>
    <message>
        <source>Bewaard scanrapport lezen…</source>
        <translation>Membaca laporan pemindaian yang disimpan…</translation>
    </message>
    <message>
        <source>Gevonden videogegevens indexeren…</source>
        <translation>Mengindeks data video yang ditemukan…</translation>
    </message>
    <message>
        <source>Alleen de benodigde videoblokken controleren en beelden lezen…</source>
        <translation>Hanya memeriksa blok video yang diperlukan dan membaca bingkai…</translation>
    </message>
    <message>
        <source>Extractie voorbereiden…</source>
        <translation>Menyiapkan ekstraksi…</translation>
    </message>
    <message>
        <source>De schijf komt niet meer overeen met de opgeslagen scan waarop deze zoekactie voortbouwde. Die oude scan blijft bewaard, maar kan niet worden uitgebreid. Start een nieuwe scan van deze schijf.</source>
        <translation>Disk tidak lagi cocok dengan pemindaian tersimpan yang menjadi dasar pencarian ini. Pemindaian lama itu tetap disimpan, tetapi tidak dapat diperluas. Mulai pemindaian baru untuk disk ini.</translation>
    </message>
    <message>
        <source>De verbinding met de schijf is weggevallen. Sluit dezelfde schijf opnieuw aan en hervat; het gelezen deel blijft bewaard.</source>
        <translation>Koneksi ke disk terputus. Hubungkan kembali disk yang sama dan lanjutkan; bagian yang sudah dibaca tetap disimpan.</translation>
    </message>
    <message>
        <source>Er is te weinig vrije ruimte op de interne schijf. Maak ruimte vrij en hervat.</source>
        <translation>Ruang kosong pada disk internal terlalu sedikit. Kosongkan ruang dan lanjutkan.</translation>
    </message>
    <message>
        <source>De systeemhelper heeft geen toegang tot de schijf. Controleer de systeemtoegang en probeer opnieuw.</source>
        <translation>Pembantu sistem tidak memiliki akses ke disk. Periksa akses sistem dan coba lagi.</translation>
    </message>
    <message>
        <source>De vorige zoekopdracht is mislukt. Probeer het opnieuw.</source>
        <translation>Pencarian sebelumnya gagal. Coba lagi.</translation>
    </message>
    <message>
        <source>Dit referentiebestand gebruikt variabele beeldtiming die nog niet wordt ondersteund. Kies een intact BRAW-referentiebestand met constante beeldtiming van dezelfde camera.</source>
        <translation>Berkas referensi ini memakai pewaktuan bingkai variabel yang belum didukung. Pilih berkas referensi BRAW yang utuh dengan pewaktuan bingkai konstan dari kamera yang sama.</translation>
    </message>
    <message>
        <source>Geen intacte video met dezelfde beeldgrootte (%@ × %@) gevonden om de container van te lenen.</source>
        <translation>Tidak ditemukan video utuh dengan ukuran bingkai yang sama (%@ × %@) untuk dipinjam wadahnya.</translation>
    </message>
    <message>
        <source>Annuleren…</source>
        <translation>Membatalkan…</translation>
    </message>
    <message>
        <source>%@ · %@ videogroep · %@</source>
        <translation>%@ · %@ grup video · %@</translation>
    </message>
    <message>
        <source>%@ · %@ videogroepen · %@</source>
        <translation>%@ · %@ grup video · %@</translation>
    </message>
    <message>
        <source>Sluit nu geen schijf aan: Reelkeep bereikt de systeemhelper niet en weet niet of een nieuwe schijf alleen-lezen wordt geopend. Een schijf die al alleen-lezen is geopend blijft dat tot je hem loskoppelt.</source>
        <translation>Jangan sambungkan disk sekarang: Reelkeep tidak dapat menjangkau pembantu sistem dan tidak tahu apakah disk baru akan dibuka hanya-baca. Disk yang sudah dibuka hanya-baca tetap begitu sampai Anda melepasnya.</translation>
    </message>
    <message>
        <source>De systeemhelper start. Wacht even met aansluiten.</source>
        <translation>Pembantu sistem sedang dimulai. Tunggu sebentar sebelum menyambungkan.</translation>
    </message>
    <message>
        <source>Wacht even met aansluiten: Reelkeep zet het alleen-lezen openen van schijven aan.</source>
        <translation>Tunggu sebentar sebelum menyambungkan: Reelkeep sedang mengaktifkan pembukaan disk hanya-baca.</translation>
    </message>
    <message>
        <source>Nog geen bescherming</source>
        <translation>Belum ada perlindungan</translation>
    </message>
    <message>
        <source>Bescherming niet bevestigd</source>
        <translation>Perlindungan belum dipastikan</translation>
    </message>
    <message>
        <source>Schijf niet beschermd</source>
        <translation>Disk tidak terlindungi</translation>
    </message>
    <message>
        <source>Bron alleen-lezen</source>
        <translation>Sumber hanya-baca</translation>
    </message>
    <message>
        <source>Sluit de oorspronkelijke schijf opnieuw aan.</source>
        <translation>Hubungkan kembali disk asli.</translation>
    </message>
    <message>
        <source>De doelschijf kon niet veilig worden vastgesteld.</source>
        <translation>Disk tujuan tidak dapat dipastikan dengan aman.</translation>
    </message>
    <message>
        <source>De selectie is te groot.</source>
        <translation>Pilihan terlalu besar.</translation>
    </message>
    <message>
        <source>Vrije ruimte kon niet worden gecontroleerd.</source>
        <translation>Ruang kosong tidak dapat diperiksa.</translation>
    </message>
    <message>
        <source>Naar deze schijf kan niet worden geschreven: hij is alleen-lezen geopend. Beschermt Reelkeep hem als herstelschijf, kies hem dan op het eerste scherm, kies ‘Klaar met deze schijf’ en sluit hem opnieuw aan.</source>
        <translation>Disk ini tidak dapat ditulisi: disk dibuka hanya-baca. Jika Reelkeep melindunginya sebagai disk pemulihan, pilih disk itu di layar pertama, pilih ‘Selesai dengan disk ini’, lalu hubungkan kembali.</translation>
    </message>
    <message>
        <source>Kies een map op een andere schijf.</source>
        <translation>Pilih folder di disk lain.</translation>
    </message>
    <message>
        <source>Er is geen werkmap ingesteld, dus de uitvoermap kan niet worden gebruikt. Kies in Instellingen een werkmap.</source>
        <translation>Folder kerja belum diatur, jadi folder keluaran tidak dapat digunakan. Pilih folder kerja di Pengaturan.</translation>
    </message>
    <message>
        <source>Onvoldoende vrije ruimte op de doelschijf: %@ nodig, %@ vrij.</source>
        <translation>Ruang kosong di disk tujuan tidak cukup: perlu %@, tersedia %@.</translation>
    </message>
    <message>
        <source>Onvoldoende vrije ruimte op de schijf van de werkmap: %@ nodig, %@ vrij. Maak ruimte vrij of kies in Instellingen een andere werkmap.</source>
        <translation>Ruang kosong di disk folder kerja tidak cukup: perlu %@, tersedia %@. Kosongkan ruang atau pilih folder kerja lain di Pengaturan.</translation>
    </message>
    <message>
        <source>Onvoldoende vrije ruimte op de systeemschijf van deze computer: Reelkeep heeft daar tijdelijk %@ nodig en er is %@ vrij. Maak ruimte vrij of exporteer minder tegelijk.</source>
        <translation>Ruang kosong di disk sistem komputer ini tidak cukup: Reelkeep sementara memerlukan %@ di sana dan tersedia %@. Kosongkan ruang atau ekspor lebih sedikit sekaligus.</translation>
    </message>
    <message>
        <source>Fysieke extractiestatus kon niet worden vernieuwd: %@</source>
        <translation>Status ekstraksi fisik tidak dapat diperbarui: %@</translation>
    </message>
    <message>
        <source>De exacte frame-extractie is klaar en gehasht. De volgende stap maakt hiervan een valide BRAW-container en preview.</source>
        <translation>Ekstraksi frame yang persis sudah selesai dan di-hash. Langkah berikutnya menjadikannya kontainer BRAW yang valid beserta pratinjau.</translation>
    </message>
    <message>
        <source>Fysieke extractiestatus kon niet worden gelezen: %@</source>
        <translation>Status ekstraksi fisik tidak dapat dibaca: %@</translation>
    </message>
    <message>
        <source>Fysieke videogroep #%@ is gekozen en kan nu uitsluitend-lezen worden geëxtraheerd.</source>
        <translation>Grup video fisik #%@ dipilih dan sekarang dapat diekstrak secara baca-saja.</translation>
    </message>
    <message>
        <source>Kies eerst één gevonden videogroep.</source>
        <translation>Pilih dulu salah satu grup video yang ditemukan.</translation>
    </message>
    <message>
        <source>Groep #%@ wordt nu opnieuw gevalideerd en exact uitgelezen. Dit bewijsbestand is nog geen afspeelbare BRAW.</source>
        <translation>Grup #%@ sekarang divalidasi ulang dan dibaca persis. File bukti ini belum berupa BRAW yang dapat diputar.</translation>
    </message>
    <message>
        <source>De fysieke extractie kon niet starten: %@</source>
        <translation>Ekstraksi fisik tidak dapat dimulai: %@</translation>
    </message>
    <message>
        <source>Fysieke scanstatus kon niet worden vernieuwd: %@</source>
        <translation>Status pemindaian fisik tidak dapat diperbarui: %@</translation>
    </message>
    <message>
        <source>Kies eerst de fysieke schijf die je wilt scannen.</source>
        <translation>Pilih dulu disk fisik yang ingin Anda pindai.</translation>
    </message>
    <message>
        <source>De automatische veiligheidscontrole van de schijf is niet geslaagd.</source>
        <translation>Pemeriksaan keamanan otomatis disk tidak lolos.</translation>
    </message>
    <message>
        <source>Controleer de geselecteerde fysieke schijf vlak vóór de scan.</source>
        <translation>Periksa disk fisik yang dipilih tepat sebelum pemindaian.</translation>
    </message>
    <message>
        <source>De fysieke read-only scan is gestart. De schijf blijft ontkoppeld; checkpoint en rapport staan in beveiligde systeemopslag.</source>
        <translation>Pemindaian fisik baca-saja telah dimulai. Disk tetap dilepas; checkpoint dan laporan disimpan di penyimpanan sistem yang terlindungi.</translation>
    </message>
    <message>
        <source>De fysieke scan kon niet starten: %@</source>
        <translation>Pemindaian fisik tidak dapat dimulai: %@</translation>
    </message>
    <message>
        <source>Fysieke scanstatus kon niet worden gelezen: %@</source>
        <translation>Status pemindaian fisik tidak dapat dibaca: %@</translation>
    </message>
    <message>
        <source>Annuleren is mislukt: %@</source>
        <translation>Pembatalan gagal: %@</translation>
    </message>
    <message>
        <source>Hervatten is mislukt: %@</source>
        <translation>Melanjutkan gagal: %@</translation>
    </message>
    <message>
        <source>De scan is hervat vanaf het brongebonden checkpoint.</source>
        <translation>Pemindaian dilanjutkan dari checkpoint yang terikat pada sumber.</translation>
    </message>
    <message>
        <source>Jobs konden niet worden geladen: %@</source>
        <translation>Job tidak dapat dimuat: %@</translation>
    </message>
    <message>
        <source>Kies eerst een bronbestand.</source>
        <translation>Pilih file sumber terlebih dahulu.</translation>
    </message>
    <message>
        <source>De werkmap is nog niet beschikbaar.</source>
        <translation>Folder kerja belum tersedia.</translation>
    </message>
    <message>
        <source>Kies eerst de bron voordat je een werkmap kiest.</source>
        <translation>Pilih sumber sebelum memilih folder kerja.</translation>
    </message>
    <message>
        <source>Job %@ is veilig aangemaakt.</source>
        <translation>Job %@ berhasil dibuat dengan aman.</translation>
    </message>
    <message>
        <source>Bestandsmachtiging kon niet worden bewaard: %@</source>
        <translation>Izin file tidak dapat disimpan: %@</translation>
    </message>
    <message>
        <source>Kies beschadigd BRAW-bestand</source>
        <translation>Pilih file BRAW yang rusak</translation>
    </message>
    <message>
        <source>Kies forensische image</source>
        <translation>Pilih image forensik</translation>
    </message>
    <message>
        <source>Kies optionele gezonde BRAW-referentie</source>
        <translation>Pilih referensi BRAW sehat (opsional)</translation>
    </message>
    <message>
        <source>Audio van de gezonde referentie kon niet veilig worden geprofileerd: %@</source>
        <translation>Audio referensi sehat tidak dapat diprofilkan dengan aman: %@</translation>
    </message>
    <message>
        <source>Kies bestaande Reelkeep-werkmap</source>
        <translation>Pilih folder kerja Reelkeep yang ada</translation>
    </message>
    <message>
        <source>Werkmapmachtiging kon niet worden bewaard: %@</source>
        <translation>Izin folder kerja tidak dapat disimpan: %@</translation>
    </message>
    <message>
        <source>Groep %@ is als exact framepakket geëxtraheerd.</source>
        <translation>Grup %@ telah diekstrak sebagai paket frame yang persis.</translation>
    </message>
    <message>
        <source>Video-only BRAW voor groep %@ is opgebouwd en structureel gevalideerd.</source>
        <translation>BRAW khusus video untuk grup %@ telah dibuat dan divalidasi secara struktural.</translation>
    </message>
    <message>
        <source>De officiële Blackmagic RAW SDK decodeerde alle gekozen controleframes.</source>
        <translation>SDK Blackmagic RAW resmi berhasil mendekode semua frame pemeriksaan yang dipilih.</translation>
    </message>
    <message>
        <source>SDK-validatie is afgerond, maar minimaal één controleframe faalde.</source>
        <translation>Validasi SDK selesai, tetapi setidaknya satu frame pemeriksaan gagal.</translation>
    </message>
    <message>
        <source>Watermerkpreview met %@ verspreide beelden is klaar.</source>
        <translation>Pratinjau bertanda air dengan %@ gambar tersebar sudah siap.</translation>
    </message>
    <message>
        <source>Diagnoserapport kon niet veilig worden geladen: %@</source>
        <translation>Laporan diagnosis tidak dapat dimuat dengan aman: %@</translation>
    </message>
    <message>
        <source>De nieuwe BRAW is gevalideerd en de watermerkpreview staat klaar.</source>
        <translation>BRAW baru telah divalidasi dan pratinjau bertanda air sudah siap.</translation>
    </message>
    <message>
        <source>De nieuwe BRAW is structureel én met de officiële SDK gevalideerd.</source>
        <translation>BRAW baru telah divalidasi secara struktural dan dengan SDK resmi.</translation>
    </message>
    <message>
        <source>Minimaal één SDK-controleframe kon niet betrouwbaar worden verwerkt.</source>
        <translation>Setidaknya satu frame pemeriksaan SDK tidak dapat diproses dengan andal.</translation>
    </message>
    <message>
        <source>De nieuwe BRAW wacht op de officiële SDK-eindcontrole.</source>
        <translation>BRAW baru menunggu pemeriksaan akhir dengan SDK resmi.</translation>
    </message>
    <message>
        <source>Gevalideerde frames zijn verzameld; containeropbouw volgt.</source>
        <translation>Frame yang tervalidasi telah dikumpulkan; pembuatan kontainer berikutnya.</translation>
    </message>
    <message>
        <source>Kies een gevonden videogroep en start het herstel.</source>
        <translation>Pilih grup video yang ditemukan dan mulai pemulihan.</translation>
    </message>
    <message>
        <source>De scan is niet voltooid.</source>
        <translation>Pemindaian tidak selesai.</translation>
    </message>
    <message>
        <source>Herstel voltooid: de nieuwe BRAW en watermerkpreview staan klaar.</source>
        <translation>Pemulihan selesai: BRAW baru dan pratinjau bertanda air sudah siap.</translation>
    </message>
    <message>
        <source>Fysiek herstel stopte veilig: %@</source>
        <translation>Pemulihan fisik berhenti dengan aman: %@</translation>
    </message>
    <message>
        <source>De herstelmap is geen bestaande lokale map.</source>
        <translation>Folder pemulihan bukan folder lokal yang ada.</translation>
    </message>
    <message>
        <source>Groep #%@ is als video-only BRAW opgebouwd, door de officiële SDK gevalideerd en als watermerkpreview klaargezet.</source>
        <translation>Grup #%@ dibangun ulang sebagai BRAW khusus video, divalidasi oleh SDK resmi, dan disiapkan sebagai pratinjau bertanda air.</translation>
    </message>
    <message>
        <source>Onderbroken bij afsluiten. Je kunt het voorbeeld opnieuw proberen; de scan is behouden.</source>
        <translation>Terhenti saat aplikasi ditutup. Anda dapat mencoba pratinjau lagi; pemindaian tetap disimpan.</translation>
    </message>
    <message>
        <source>Vorige herstelpoging onderbroken. De scan en eerdere gecontroleerde uitvoer zijn behouden.</source>
        <translation>Upaya pemulihan sebelumnya terhenti. Pemindaian dan keluaran yang sudah diverifikasi tetap disimpan.</translation>
    </message>
    <message>
        <source>Vorige selectie hersteld. Controleer de bestemming en ga verder.</source>
        <translation>Pilihan sebelumnya dipulihkan. Periksa tujuan lalu lanjutkan.</translation>
    </message>
    <message>
        <source>De sessie blijft in het geheugen. Sluit de oorspronkelijke bron aan en kies een werkmap op een andere schijf om de voortgang te bewaren. %@</source>
        <translation>Sesi tetap di memori. Sambungkan sumber asli dan pilih folder kerja di disk lain untuk menyimpan kemajuan. %@</translation>
    </message>
    <message>
        <source>De sessie is groter dan 4 MiB.</source>
        <translation>Sesi lebih besar dari 4 MiB.</translation>
    </message>
    <message>
        <source>Niet alle vondsten konden worden geladen: %@</source>
        <translation>Tidak semua temuan dapat dimuat: %@</translation>
    </message>
    <message>
        <source>Er loopt nog een scan, voorbereiding of export. Wacht tot die klaar is of stop die eerst.</source>
        <translation>Pemindaian, persiapan, atau ekspor masih berjalan. Tunggu sampai selesai atau hentikan dulu.</translation>
    </message>
    <message>
        <source>De systeemhelper kon zijn gegevens niet verwijderen. Kies eerst ‘Systeemhelper bijwerken’ en probeer het opnieuw.</source>
        <translation>Helper sistem tidak dapat menghapus datanya. Pilih dulu ‘Perbarui pembantu sistem’, lalu coba lagi.</translation>
    </message>
    <message>
        <source>De systeemhelper kon dit niet verwijderen: %@. Verwijder het zo nodig zelf, met beheerdersrechten.</source>
        <translation>Helper sistem tidak dapat menghapus ini: %@. Hapus sendiri bila perlu, dengan hak administrator.</translation>
    </message>
    <message>
        <source>De systeemhelper kon zijn opgeslagen gegevens niet verwijderen. Verwijder ze zo nodig zelf, met beheerdersrechten.</source>
        <translation>Helper sistem tidak dapat menghapus data yang disimpannya. Hapus sendiri bila perlu, dengan hak administrator.</translation>
    </message>
    <message>
        <source>De systeemhelper staat uit en kon zijn opgeslagen gegevens niet verwijderen: %@. Zet hem aan en probeer het opnieuw, of verwijder het zelf met beheerdersrechten.</source>
        <translation>Helper sistem sedang mati dan tidak dapat menghapus data yang disimpannya: %@. Nyalakan lalu coba lagi, atau hapus sendiri dengan hak administrator.</translation>
    </message>
    <message>
        <source>Niet alles in de gegevensmap kon worden verwijderd: %@.</source>
        <translation>Tidak semua isi folder data dapat dihapus: %@.</translation>
    </message>
    <message>
        <source>Reelkeep kon niet naar de prullenmand. Verwijder %@ met beheerdersrechten of met het pakketbeheer van je systeem.</source>
        <translation>Reelkeep tidak dapat dipindahkan ke Tempat Sampah. Hapus %@ dengan hak administrator atau dengan pengelola paket sistem Anda.</translation>
    </message>
    <message>
        <source>Zoeken naar updates mislukte: de updateserver verwees naar een onveilig of ander adres.</source>
        <translation>Pencarian pembaruan gagal: server pembaruan mengarahkan ke alamat yang tidak aman atau berbeda.</translation>
    </message>
    <message>
        <source>Zoeken naar updates mislukte: het updatebericht is groter dan toegestaan.</source>
        <translation>Pencarian pembaruan gagal: pemberitahuan pembaruan lebih besar dari yang diizinkan.</translation>
    </message>
    <message>
        <source>Zoeken naar updates mislukte: de updateserver is niet bereikbaar.</source>
        <translation>Pencarian pembaruan gagal: server pembaruan tidak dapat dijangkau.</translation>
    </message>
    <message>
        <source>De download van de update mislukte: de server verwees naar een onveilig of ander adres.</source>
        <translation>Unduhan pembaruan gagal: server mengarahkan ke alamat yang tidak aman atau berbeda.</translation>
    </message>
    <message>
        <source>De download van de update mislukte: het bestand is niet zo groot als aangekondigd. Er is niets bewaard.</source>
        <translation>Unduhan pembaruan gagal: ukuran berkas tidak sesuai dengan yang diumumkan. Tidak ada yang disimpan.</translation>
    </message>
    <message>
        <source>De download van de update mislukte: de controlesom van het bestand klopt niet. Er is niets bewaard.</source>
        <translation>Unduhan pembaruan gagal: checksum berkas tidak cocok. Tidak ada yang disimpan.</translation>
    </message>
    <message>
        <source>De download van de update mislukte: er kon niet in de downloadmap worden geschreven.</source>
        <translation>Unduhan pembaruan gagal: tidak dapat menulis ke folder unduhan.</translation>
    </message>
    <message>
        <source>De download van de update mislukte: de server is niet bereikbaar. Er is niets bewaard.</source>
        <translation>Unduhan pembaruan gagal: server tidak dapat dijangkau. Tidak ada yang disimpan.</translation>
    </message>
    <message>
        <source>Video %@: exacte beelden veilig uitlezen…</source>
        <translation>Video %@: membaca frame yang tepat dengan aman…</translation>
    </message>
    <message>
        <source>Video %@: exacte beelden veilig uitlezen… %@</source>
        <translation>Video %@: membaca frame yang tepat dengan aman… %@</translation>
    </message>
    <message>
        <source>Eerder beschikbaar voorbeeld staat niet meer in de cache. Maak het opnieuw met de bewaarde scan.</source>
        <translation>Pratinjau yang dibuat sebelumnya tidak lagi ada di cache. Buat lagi dari pemindaian yang disimpan.</translation>
    </message>
    <message>
        <source>De controle van de beelden is gestopt.</source>
        <translation>Pemeriksaan bingkai dihentikan.</translation>
    </message>
    <message>
        <source>Video %@: alle beelden controleren (%@ van %@)…</source>
        <translation>Video %@: memeriksa semua bingkai (%@ dari %@)…</translation>
    </message>
    <message>
        <source>Het bestand kon niet worden bewaard omdat de bestandsnaam ongeldig is.</source>
        <translation>File tidak dapat disimpan karena nama filenya tidak valid.</translation>
    </message>
    <message>
        <source>Het bestand kon niet worden bewaard.</source>
        <translation>File tidak dapat disimpan.</translation>
    </message>
    <message>
        <source>Voorbeeld kon niet worden gelezen.</source>
        <translation>Pratinjau tidak dapat dibaca.</translation>
    </message>
    <message>
        <source>STEEKPROEVEN · GEEN DOORLOPENDE VIDEO</source>
        <translation>SAMPEL · BUKAN VIDEO BERKELANJUTAN</translation>
    </message>
    <message>
        <source>Je keuze kon niet worden bewaard. Controleer de vrije ruimte op deze computer.</source>
        <translation>Pilihanmu tidak dapat disimpan. Periksa ruang kosong di komputer ini.</translation>
    </message>
    <message>
        <source>Je eerdere keuze kon niet worden gelezen. Kies de delen die je wilt bewaren opnieuw.</source>
        <translation>Pilihanmu sebelumnya tidak dapat dibaca. Pilih lagi bagian yang ingin kamu simpan.</translation>
    </message>
    <message>
        <source>Dit deel is voorbereid door een eerdere versie van Reelkeep en kan niet worden geëxporteerd. Bereid je beelden opnieuw voor om het te kiezen.</source>
        <translation>Bagian ini disiapkan oleh versi Reelkeep yang lebih lama dan tidak dapat diekspor. Siapkan ulang rekamanmu untuk memilihnya.</translation>
    </message>
    <message>
        <source>Dit deel wordt bijgewerkt door de voorbereiding. Kies het zo meteen opnieuw.</source>
        <translation>Bagian ini sedang diperbarui oleh persiapan. Pilih lagi sebentar lagi.</translation>
    </message>
    <message>
        <source>Je scan is bewaard. Bereid scènes voor vanuit de beeldposities die erin staan.</source>
        <translation>Pindaian Anda telah disimpan. Siapkan adegan dari posisi bingkai yang ada di dalamnya.</translation>
    </message>
    <message>
        <source>Het voorbereiden is onderbroken. Ga verder om de bewaarde beelden opnieuw te gebruiken.</source>
        <translation>Persiapan terhenti. Lanjutkan untuk memakai kembali bingkai yang tersimpan.</translation>
    </message>
    <message>
        <source>De voortgang kon niet worden bewaard: %@</source>
        <translation>Kemajuan tidak dapat disimpan: %@</translation>
    </message>
    <message>
        <source>Voorbereiden gepauzeerd. Je bewaarde beelden worden opnieuw gebruikt als je verdergaat.</source>
        <translation>Persiapan dijeda. Bingkai yang tersimpan akan dipakai kembali saat Anda melanjutkan.</translation>
    </message>
    <message>
        <source>Gepauzeerd: je schijf is niet beschikbaar. Ze is losgekoppeld, of de computer is in slaap gegaan. Het voorbereiden gaat vanzelf verder als de schijf terug is.</source>
        <translation>Dijeda: disk Anda tidak tersedia. Disk terputus, atau komputer masuk mode tidur. Persiapan berlanjut sendiri saat disk kembali.</translation>
    </message>
    <message>
        <source>Je keuze kon niet worden bewaard: %@</source>
        <translation>Pilihan Anda tidak dapat disimpan: %@</translation>
    </message>
    <message>
        <source>Beelden ophalen mislukt: %@</source>
        <translation>Gambar tidak dapat diambil: %@</translation>
    </message>
    <message>
        <source>De beelden konden niet van de schijf worden gelezen.</source>
        <translation>Gambar tidak dapat dibaca dari disk.</translation>
    </message>
    <message>
        <source>Toon beelden</source>
        <translation>Tampilkan gambar</translation>
    </message>
    <message>
        <source>Beelden ophalen…</source>
        <translation>Mengambil gambar…</translation>
    </message>
    <message>
        <source>Veilig lokaal herstel</source>
        <translation>Pemulihan lokal yang aman</translation>
    </message>
    <message>
        <source>Je bron blijft ongewijzigd</source>
        <translation>Sumber Anda tetap tidak berubah</translation>
    </message>
    <message>
        <source>Beveiligd</source>
        <translation>Terlindungi</translation>
    </message>
    <message>
        <source>Audio van gezonde referentie controleren…</source>
        <translation>Memeriksa audio referensi yang sehat…</translation>
    </message>
    <message>
        <source>Audio-profiel bevestigd: %@ kanalen · %@-bit PCM · %@ Hz</source>
        <translation>Profil audio dikonfirmasi: %@ kanal · PCM %@-bit · %@ Hz</translation>
    </message>
    <message>
        <source>Dit bevestigt alleen de referentieparameters. Audio op de beschadigde schijf moet nog apart op eigendom, continuïteit en synchronisatie worden bewezen.</source>
        <translation>Ini hanya mengonfirmasi parameter referensi. Audio pada disk yang rusak masih harus dibuktikan secara terpisah untuk kepemilikan, kesinambungan, dan sinkronisasi.</translation>
    </message>
    <message>
        <source>Referentie-audio is niet geschikt voor de huidige PCM24-analyse.</source>
        <translation>Audio referensi tidak cocok untuk analisis PCM24 saat ini.</translation>
    </message>
    <message>
        <source>Ontkoppeld</source>
        <translation>Dilepas</translation>
    </message>
    <message>
        <source>Nog gekoppeld</source>
        <translation>Masih terpasang</translation>
    </message>
    <message>
        <source>Geselecteerd</source>
        <translation>Dipilih</translation>
    </message>
    <message>
        <source>Selecteer deze schijf als bron voor een read-only scan.</source>
        <translation>Pilih disk ini sebagai sumber untuk pemindaian baca-saja.</translation>
    </message>
    <message>
        <source>vereist</source>
        <translation>wajib</translation>
    </message>
    <message>
        <source>Niet geselecteerd</source>
        <translation>Belum dipilih</translation>
    </message>
    <message>
        <source>Kies…</source>
        <translation>Pilih…</translation>
    </message>
    <message>
        <source>Geen werkmap beschikbaar</source>
        <translation>Tidak ada folder kerja</translation>
    </message>
    <message>
        <source>Niet geladen</source>
        <translation>Belum dimuat</translation>
    </message>
    <message>
        <source>Niet geregistreerd</source>
        <translation>Belum terdaftar</translation>
    </message>
    <message>
        <source>Ingeschakeld</source>
        <translation>Aktif</translation>
    </message>
    <message>
        <source>Goedkeuring vereist</source>
        <translation>Perlu persetujuan</translation>
    </message>
    <message>
        <source>Registratie nodig</source>
        <translation>Perlu didaftarkan</translation>
    </message>
    <message>
        <source>Hulp nodig? Schrijf naar %@</source>
        <translation>Perlu bantuan? Tulis ke %@</translation>
    </message>
    <message>
        <source>Instellingen</source>
        <translation>Pengaturan</translation>
    </message>
    <message>
        <source>Over Reelkeep</source>
        <translation>Tentang Reelkeep</translation>
    </message>
    <message>
        <source>Reelkeep Help</source>
        <translation>Bantuan Reelkeep</translation>
    </message>
    <message>
        <source>De resultaten van de scan worden nog geladen. Ga verder met voorbereiden als dat klaar is.</source>
        <translation>Hasil pemindaian masih dimuat. Lanjutkan persiapan setelah selesai.</translation>
    </message>
    <message>
        <source>Niet alle groepen van de scan konden worden geladen. Ga verder met voorbereiden om het opnieuw te proberen; een nieuwe scan is niet nodig.</source>
        <translation>Tidak semua grup pemindaian dapat dimuat. Lanjutkan persiapan untuk mencoba lagi; pemindaian baru tidak diperlukan.</translation>
    </message>
    <message>
        <source>Het voorbereiden staat op pauze. Je bewaarde beelden worden weer gebruikt als je verdergaat.</source>
        <translation>Persiapan dijeda. Bingkai yang tersimpan akan dipakai lagi saat Anda melanjutkan.</translation>
    </message>
    <message>
        <source>Je gekozen opnamen zijn voorbereid. Kies meer opnamen, of bereid alle beelden voor.</source>
        <translation>Rekaman pilihan Anda sudah disiapkan. Pilih rekaman lain, atau siapkan semua rekaman.</translation>
    </message>
    <message>
        <source>Er zijn geen afspeelbare delen voorbereid. Je scan is bewaard; bekijk de details hieronder.</source>
        <translation>Tidak ada bagian yang dapat diputar yang disiapkan. Pemindaian Anda tetap tersimpan; lihat detail di bawah.</translation>
    </message>
    <message>
        <source>Je delen zijn klaar. Kies de momenten die je wilt bewaren.</source>
        <translation>Bagian Anda sudah siap. Pilih momen yang ingin Anda simpan.</translation>
    </message>
    <message>
        <source>De delen zijn klaar om te bekijken. Sommige opnamen hebben aandacht nodig; zie de details hieronder.</source>
        <translation>Bagian-bagian siap dilihat. Beberapa rekaman perlu perhatian; lihat detail di bawah.</translation>
    </message>
    <message>
        <source>Opname %@: %@</source>
        <translation>Rekaman %@: %@</translation>
    </message>
    <message>
        <source>Oude bestandsmachtigingen konden niet worden hersteld; fysieke-schijfdetectie gaat wel door.</source>
        <translation>Izin berkas sebelumnya tidak dapat dipulihkan; deteksi disk fisik tetap berjalan.</translation>
    </message>
    <message>
        <source>Een eerder gekozen map is nu niet bereikbaar, bijvoorbeeld op een schijf die niet is aangesloten. Tot die er weer is gebruikt Reelkeep de standaardmappen.</source>
        <translation>Folder yang dipilih sebelumnya kini tidak dapat dijangkau, misalnya pada disk yang tidak terhubung. Sampai folder itu tersedia lagi, Reelkeep memakai folder standar.</translation>
    </message>
    <message>
        <source>De standaardwerkmap kon niet worden voorbereid: %@</source>
        <translation>Folder kerja bawaan tidak dapat disiapkan: %@</translation>
    </message>
    <message>
        <source>De systeemhelper is bijgewerkt. Je bestaande scans blijven bewaard.</source>
        <translation>Pembantu sistem telah diperbarui. Pemindaian yang ada tetap tersimpan.</translation>
    </message>
    <message>
        <source>Diagnostiek bewaren</source>
        <translation>Simpan diagnostik</translation>
    </message>
    <message>
        <source>Deze scan kon niet worden verwijderd: %@</source>
        <translation>Pemindaian ini tidak dapat dihapus: %@</translation>
    </message>
    <message>
        <source>Deze scan kon niet worden verwijderd; er wordt nog aan gewerkt.</source>
        <translation>Pemindaian ini tidak dapat dihapus; masih sedang dikerjakan.</translation>
    </message>
    <message>
        <source>Scan verwijderd; %@ vrijgemaakt. De schijf zelf is niet gewijzigd.</source>
        <translation>Pemindaian dihapus; %@ dibebaskan. Disk itu sendiri tidak diubah.</translation>
    </message>
    <message>
        <source>Het voorbeeld kon niet starten. Controleer de bron en de voltooide scan en probeer opnieuw.</source>
        <translation>Pratinjau tidak dapat dimulai. Periksa sumber dan pemindaian yang selesai, lalu coba lagi.</translation>
    </message>
    <message>
        <source>De werkmap van Reelkeep is niet beschikbaar.</source>
        <translation>Folder kerja Reelkeep tidak tersedia.</translation>
    </message>
    <message>
        <source>Voorbeeld mislukt: %@</source>
        <translation>Pratinjau gagal: %@</translation>
    </message>
    <message>
        <source>Voorbeeld geannuleerd.</source>
        <translation>Pratinjau dibatalkan.</translation>
    </message>
    <message>
        <source>Video %@: voorbeeld opbouwen met profiel %@…</source>
        <translation>Video %@: membangun pratinjau dengan profil %@…</translation>
    </message>
    <message>
        <source>De opgebouwde BRAW bevat niet exact de gevonden beelden.</source>
        <translation>BRAW yang dibangun tidak berisi tepat bingkai yang ditemukan.</translation>
    </message>
    <message>
        <source>Een deel van de voorbeeldbeelden is beschikbaar. Probeer opnieuw voor de ontbrekende beelden.</source>
        <translation>Sebagian gambar pratinjau tersedia. Coba lagi untuk gambar yang belum ada.</translation>
    </message>
    <message>
        <source>Stoppen is niet bevestigd. De achtergrondopdracht kan nog actief zijn.</source>
        <translation>Penghentian tidak dikonfirmasi. Tugas latar belakang mungkin masih berjalan.</translation>
    </message>
    <message>
        <source>Automatisch voorbeeld overgeslagen om opslag te begrenzen. Je kunt het later zelf starten.</source>
        <translation>Pratinjau otomatis dilewati untuk membatasi penyimpanan. Anda dapat memulainya sendiri nanti.</translation>
    </message>
    <message>
        <source>Achtergrondopdracht stoppen…</source>
        <translation>Menghentikan tugas latar belakang…</translation>
    </message>
    <message>
        <source>Video %@: nieuwe BRAW opbouwen met profiel %@…</source>
        <translation>Video %@: membuat BRAW baru dengan profil %@…</translation>
    </message>
    <message>
        <source>%@ van de %@ beelden konden niet volledig worden gedecodeerd. Het controlerapport is bewaard in %@.</source>
        <translation>%@ dari %@ bingkai tidak dapat didekode sepenuhnya. Laporan pemeriksaan disimpan di %@.</translation>
    </message>
    <message>
        <source>Herstel mislukt: %@</source>
        <translation>Pemulihan gagal: %@</translation>
    </message>
    <message>
        <source>Video %@: opslaan in %@…</source>
        <translation>Video %@: menyimpan di %@…</translation>
    </message>
    <message>
        <source>Alle %@ beelden gedecodeerd. Zonder audio; timing en kleur komen uit referentieprofiel %@. Beeldinhoud en opnamevolgorde zijn niet bevestigd.</source>
        <translation>Semua %@ bingkai berhasil didekode. Tanpa audio; waktu dan warna berasal dari profil referensi %@. Isi gambar dan urutan rekaman belum dipastikan.</translation>
    </message>
    <message>
        <source>Kies eerst minimaal één video of bestand om te herstellen.</source>
        <translation>Pilih dulu setidaknya satu video atau file untuk dipulihkan.</translation>
    </message>
    <message>
        <source>Blackmagic RAW is niet herbouwd: %@</source>
        <translation>Blackmagic RAW tidak dibangun ulang: %@</translation>
    </message>
    <message>
        <source>Je Blackmagic RAW-opnamen worden herbouwd…</source>
        <translation>Rekaman Blackmagic RAW Anda sedang dibangun ulang…</translation>
    </message>
    <message>
        <source>Controleer je herstelresultaten.</source>
        <translation>Periksa hasil pemulihan Anda.</translation>
    </message>
    <message>
        <source>Er is niets teruggehaald.</source>
        <translation>Tidak ada yang dipulihkan.</translation>
    </message>
    <message>
        <source>%@ onderdeel is terug.</source>
        <translation>%@ item telah kembali.</translation>
    </message>
    <message>
        <source>%@ onderdelen zijn terug.</source>
        <translation>%@ item telah kembali.</translation>
    </message>
    <message>
        <source>%@ bestand hersteld en opgeslagen in %@.</source>
        <translation>%@ file dipulihkan dan disimpan di %@.</translation>
    </message>
    <message>
        <source>%@ bestanden hersteld en opgeslagen in %@.</source>
        <translation>%@ file dipulihkan dan disimpan di %@.</translation>
    </message>
    <message>
        <source>%@ video hersteld en opgeslagen in %@.</source>
        <translation>%@ video dipulihkan dan disimpan di %@.</translation>
    </message>
    <message>
        <source>%@ video's hersteld en opgeslagen in %@.</source>
        <translation>%@ video dipulihkan dan disimpan di %@.</translation>
    </message>
    <message>
        <source>Herstel gestopt voordat iets werd opgeslagen.</source>
        <translation>Pemulihan dihentikan sebelum apa pun disimpan.</translation>
    </message>
    <message>
        <source>Video&apos;s</source>
        <translation>Video-video</translation>
    </message>
    <message>
        <source>Foto&apos;s</source>
        <translation>Foto-foto</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Suara</translation>
    </message>
    <message>
        <source>Documenten</source>
        <translation>Dokumen</translation>
    </message>
    <message>
        <source>Overig</source>
        <translation>Lainnya</translation>
    </message>
    <message>
        <source>Nog %@. Met “Alles” kies je deze ook.</source>
        <translation>%@ lagi. “Semua” juga memilihnya.</translation>
    </message>
    <message>
        <source>Toon meer</source>
        <translation>Tampilkan lagi</translation>
    </message>
    <message>
        <source>Herbouwd</source>
        <translation>Dibangun ulang</translation>
    </message>
    <message>
        <source>%@ komt terug</source>
        <translation>%@ kembali</translation>
    </message>
    <message>
        <source>%@ beeld komt terug</source>
        <translation>%@ bingkai kembali</translation>
    </message>
    <message>
        <source>%@ beelden komen terug</source>
        <translation>%@ bingkai kembali</translation>
    </message>
    <message>
        <source>Video %@</source>
        <translation>Berkas video %@</translation>
    </message>
    <message>
        <source>Foto %@</source>
        <translation>Berkas foto %@</translation>
    </message>
    <message>
        <source>Geluid %@</source>
        <translation>Suara %@</translation>
    </message>
    <message>
        <source>Document %@</source>
        <translation>Dokumen %@</translation>
    </message>
    <message>
        <source>zonder naam gevonden</source>
        <translation>ditemukan tanpa nama</translation>
    </message>
    <message>
        <source>Stopping disk activity…</source>
        <translation>Menghentikan aktivitas disk…</translation>
    </message>
    <message>
        <source>Keeping the disk protected while it ejects…</source>
        <translation>Menjaga disk tetap terlindungi selama dikeluarkan…</translation>
    </message>
    <message>
        <source>Waiting for disk reads to stop…</source>
        <translation>Menunggu pembacaan disk berhenti…</translation>
    </message>
    <message>
        <source>Ejecting disk…</source>
        <translation>Mengeluarkan disk…</translation>
    </message>
    <message>
        <source>Reelkeep kon het uitwerpen niet voorbereiden. De schijf blijft alleen-lezen beschermd; probeer opnieuw.</source>
        <translation>Reelkeep tidak dapat menyiapkan pengeluaran. Disk tetap terlindungi hanya-baca; coba lagi.</translation>
    </message>
    <message>
        <source>De schijf is nog in gebruik. Wacht tot de opdrachten zijn gestopt en probeer uitwerpen opnieuw.</source>
        <translation>Disk masih digunakan. Tunggu hingga tugas berhenti, lalu coba keluarkan lagi.</translation>
    </message>
    <message>
        <source>%@ is veilig uitgeworpen. Je kunt de kabel losmaken; je scan en bewaarde voorbeelden blijven behouden. De schijf blijft beschermd en opent de volgende keer weer alleen-lezen.</source>
        <translation>%@ telah dikeluarkan dengan aman. Anda dapat mencabut kabel; pemindaian dan pratinjau yang tersimpan tetap ada. Disk tetap terlindungi dan akan dibuka hanya-baca lagi lain kali.</translation>
    </message>
    <message>
        <source>%@ is veilig uitgeworpen. Je kunt de kabel losmaken; je scan en bewaarde voorbeelden blijven behouden.</source>
        <translation>%@ telah dikeluarkan dengan aman. Anda dapat mencabut kabel; pemindaian dan pratinjau yang tersimpan tetap ada.</translation>
    </message>
    <message>
        <source>Gereed</source>
        <translation>Selesai</translation>
    </message>
    <message>
        <source>Bezig met zoeken…</source>
        <translation>Sedang mencari…</translation>
    </message>
    <message>
        <source>Voorbereiden…</source>
        <translation>Menyiapkan…</translation>
    </message>
    <message>
        <source>Klaar voor read-only scan</source>
        <translation>Siap untuk pindaian baca-saja</translation>
    </message>
    <message>
        <source>Klaar (wordt bij de scan veilig ontkoppeld)</source>
        <translation>Siap (dilepas dengan aman saat pindaian)</translation>
    </message>
    <message>
        <source>Controle vereist</source>
        <translation>Perlu pemeriksaan</translation>
    </message>
    <message>
        <source>De namen op deze schijf</source>
        <translation>Nama-nama di disk ini</translation>
    </message>
    <message>
        <source>konden niet worden gelezen</source>
        <translation>tidak dapat dibaca</translation>
    </message>
    <message>
        <source>worden gelezen, ongeveer een minuut</source>
        <translation>sedang dibaca, sekitar satu menit</translation>
    </message>
    <message>
        <source>gelezen</source>
        <translation>sudah dibaca</translation>
    </message>
    <message>
        <source>nog niet gelezen</source>
        <translation>belum dibaca</translation>
    </message>
    <message>
        <source>De hele schijf, voor wat zijn naam kwijt is</source>
        <translation>Seluruh disk, untuk yang kehilangan namanya</translation>
    </message>
    <message>
        <source>%@ van %@</source>
        <translation>%@ dari %@</translation>
    </message>
    <message>
        <source>beoordelen wat er gevonden is</source>
        <translation>menilai apa yang ditemukan</translation>
    </message>
    <message>
        <source>nog ongeveer %@</source>
        <translation>sekitar %@ lagi</translation>
    </message>
    <message>
        <source>gestopt bij %@</source>
        <translation>berhenti di %@</translation>
    </message>
    <message>
        <source>gestopt</source>
        <translation>berhenti</translation>
    </message>
    <message>
        <source>Bestanden die hun naam kwijt zijn</source>
        <translation>File yang kehilangan namanya</translation>
    </message>
    <message>
        <source>er kon niet naar worden gezocht</source>
        <translation>tidak dapat dicari</translation>
    </message>
    <message>
        <source>%@ gevonden</source>
        <translation>%@ ditemukan</translation>
    </message>
    <message>
        <source>begint</source>
        <translation>dimulai</translation>
    </message>
    <message>
        <source>niets gevonden</source>
        <translation>tidak ada yang ditemukan</translation>
    </message>
    <message>
        <source>nog niet gezocht</source>
        <translation>belum dicari</translation>
    </message>
    <message>
        <source>nadat de hele schijf is gelezen</source>
        <translation>setelah seluruh disk dibaca</translation>
    </message>
    <message>
        <source>Blackmagic RAW-opnamen</source>
        <translation>Rekaman Blackmagic RAW</translation>
    </message>
    <message>
        <source>%@ kon niet worden klaargemaakt</source>
        <translation>%@ tidak dapat disiapkan</translation>
    </message>
    <message>
        <source>%@ konden niet worden klaargemaakt</source>
        <translation>%@ tidak dapat disiapkan</translation>
    </message>
    <message>
        <source>%@ van %@ klaar</source>
        <translation>%@ dari %@ siap</translation>
    </message>
    <message>
        <source>wacht op je schijf</source>
        <translation>menunggu disk Anda</translation>
    </message>
    <message>
        <source>een eerste blik op elke opname</source>
        <translation>tinjauan pertama pada setiap rekaman</translation>
    </message>
    <message>
        <source>een eerste blik op %@ opname</source>
        <translation>tinjauan pertama pada %@ rekaman</translation>
    </message>
    <message>
        <source>een eerste blik op %@ opnamen</source>
        <translation>tinjauan pertama pada %@ rekaman</translation>
    </message>
    <message>
        <source>deze: %@ van %@ beeld</source>
        <translation>yang ini: %@ dari %@ bingkai</translation>
    </message>
    <message>
        <source>deze: %@ van %@ beelden</source>
        <translation>yang ini: %@ dari %@ bingkai</translation>
    </message>
    <message>
        <source>wacht om te worden klaargemaakt</source>
        <translation>menunggu untuk disiapkan</translation>
    </message>
    <message>
        <source>Blackmagic RAW · %@ · bewaard zoals je het eerder koos</source>
        <translation>Blackmagic RAW · %@ · disimpan seperti yang kamu pilih sebelumnya</translation>
    </message>
    <message>
        <source>Blackmagic RAW · %@ · zonder naam gevonden</source>
        <translation>Blackmagic RAW · %@ · ditemukan tanpa nama</translation>
    </message>
    <message>
        <source>Opname %@</source>
        <translation>Rekaman %@</translation>
    </message>
    <message>
        <source>ongeveer %@</source>
        <translation>sekitar %@</translation>
    </message>
    <message>
        <source>Wordt klaargemaakt</source>
        <translation>Sedang disiapkan</translation>
    </message>
    <message>
        <source>Wordt klaargemaakt · %@%%</source>
        <translation>Sedang disiapkan · %@%%</translation>
    </message>
    <message>
        <source>Wacht op zijn beurt</source>
        <translation>Menunggu gilirannya</translation>
    </message>
    <message>
        <source>Scannerselectie</source>
        <translation>Pilihan pemindai</translation>
    </message>
    <message>
        <source>Geschikt</source>
        <translation>Memenuhi syarat</translation>
    </message>
    <message>
        <source>Alleen bewijs</source>
        <translation>Hanya bukti</translation>
    </message>
    <message>
        <source>%@ bestand is precies zo gekopieerd als het op de schijf stond, en gecontroleerd tegen wat er is gelezen.</source>
        <translation>%@ berkas disalin persis seperti di disk, dan diperiksa terhadap apa yang dibaca.</translation>
    </message>
    <message>
        <source>%@ bestanden zijn precies zo gekopieerd als ze op de schijf stonden, en gecontroleerd tegen wat er is gelezen.</source>
        <translation>%@ berkas disalin persis seperti di disk, dan diperiksa terhadap apa yang dibaca.</translation>
    </message>
    <message>
        <source>%@ van %@ bestand is precies zo gekopieerd als het op de schijf stond.</source>
        <translation>%@ dari %@ berkas disalin persis seperti di disk.</translation>
    </message>
    <message>
        <source>%@ van %@ bestanden zijn precies zo gekopieerd als ze op de schijf stonden.</source>
        <translation>%@ dari %@ berkas disalin persis seperti di disk.</translation>
    </message>
    <message>
        <source>BRAW-bestand</source>
        <translation>File BRAW</translation>
    </message>
    <message>
        <source>Schijfimage</source>
        <translation>Image disk</translation>
    </message>
    <message>
        <source>Fysieke schijf</source>
        <translation>Disk fisik</translation>
    </message>
    <message>
        <source>Beschadigd BRAW-bestand</source>
        <translation>File BRAW rusak</translation>
    </message>
    <message>
        <source>Forensische schijfimage</source>
        <translation>Image disk forensik</translation>
    </message>
    <message>
        <source>De systeemhelper kan de gekozen schijf ontkoppelen en een hervatbare read-only sectorscan uitvoeren. Rapport en checkpoint blijven in afgeschermde systeemopslag.</source>
        <translation>Pembantu sistem dapat melepas disk yang dipilih dan menjalankan pemindaian sektor hanya-baca yang dapat dilanjutkan. Laporan dan checkpoint tetap berada di penyimpanan sistem yang terlindungi.</translation>
    </message>
    <message>
        <source>Een forensische image werkt volledig binnen de veilige app-sandbox.</source>
        <translation>Reelkeep membaca image forensik sendiri, tanpa pembantu sistem.</translation>
    </message>
    <message>
        <source>Video %@: intacte video %@ controleren…</source>
        <translation>Video %@: memeriksa video utuh %@…</translation>
    </message>
    <message>
        <source>Kies een map op een gezonde schijf met een intacte video van dezelfde camera en instellingen.</source>
        <translation>Pilih folder di disk yang sehat berisi video utuh dari kamera dan pengaturan yang sama.</translation>
    </message>
    <message>
        <source>Reelkeep gebruikt de opnamen in %@ bij het herbouwen. Haal je opnamen opnieuw terug.</source>
        <translation>Reelkeep memakai rekaman di %@ saat membangun ulang. Pulihkan rekaman Anda lagi.</translation>
    </message>
    <message>
        <source>In deze map staat geen hele opname die Reelkeep kan gebruiken. Kies een map met een opname van dezelfde camera, gemaakt met dezelfde instellingen.</source>
        <translation>Folder ini tidak berisi rekaman utuh yang dapat dipakai Reelkeep. Pilih folder berisi rekaman dari kamera yang sama, dibuat dengan pengaturan yang sama.</translation>
    </message>
    <message>
        <source>Intacte video&apos;s van dezelfde camera zoeken…</source>
        <translation>Mencari video utuh dari kamera yang sama…</translation>
    </message>
    <message>
        <source>Video %@: officiële SDK-controle van beeld %@…</source>
        <translation>Video %@: pemeriksaan SDK resmi untuk bingkai %@…</translation>
    </message>
    <message>
        <source>Beeld %@ kon niet worden gedecodeerd.</source>
        <translation>Bingkai %@ tidak dapat didekode.</translation>
    </message>
    <message>
        <source>Er kon geen venster worden geopend om een map of bestand te kiezen.</source>
        <translation>Jendela untuk memilih folder atau berkas tidak dapat dibuka.</translation>
    </message>
    <message>
        <source>Reelkeep kon zichzelf niet naar %@ kopiëren. Laat een beheerder het daar als root installeren en open het vanaf daar.</source>
        <translation>Reelkeep tidak dapat menyalin dirinya ke %@. Minta administrator memasangnya di sana sebagai root, lalu buka dari sana.</translation>
    </message>
    <message>
        <source>De systeemhelper kon niet worden afgemeld (%@). Laat een beheerder hem afmelden: als root in een terminal dovrin-helper-registration unregister uitvoeren, uit de map Contents/Library/LaunchServices van Reelkeep.</source>
        <translation>Pembantu sistem tidak dapat dibatalkan pendaftarannya (%@). Minta administrator membatalkannya: jalankan dovrin-helper-registration unregister sebagai root di terminal, dari folder Contents/Library/LaunchServices milik Reelkeep.</translation>
    </message>
    <message>
        <source>Op deze computer ontbreekt pkexec, waarmee Reelkeep om het wachtwoord van een beheerder vraagt. Laat een beheerder daarom dit commando als root uitvoeren in een terminal en kies daarna ‘Controleer opnieuw’:</source>
        <translation>Komputer ini tidak memiliki pkexec, yang dipakai Reelkeep untuk meminta kata sandi administrator. Karena itu, minta administrator menjalankan perintah ini sebagai root di terminal, lalu pilih ‘Periksa lagi’:</translation>
    </message>
    <message>
        <source>Een beheerder kan de systeemhelper ook zelf registreren: voer dit commando als root uit in een terminal en kies daarna ‘Controleer opnieuw’:</source>
        <translation>Administrator juga dapat mendaftarkan pembantu sistem sendiri: jalankan perintah ini sebagai root di terminal, lalu pilih ‘Periksa lagi’:</translation>
    </message>
    <message>
        <source>Commando voor de beheerder</source>
        <translation>Perintah untuk administrator</translation>
    </message>
    <message>
        <source>Kopieer commando</source>
        <translation>Salin perintah</translation>
    </message>
    <message>
        <source>Sluit je schijf nog niet aan. Zonder systeemhelper koppelt Linux hem gewoon aan en kan het erop schrijven. Is hij al aangesloten, laat hem dan zitten en gebruik hem niet.</source>
        <translation>Jangan sambungkan disk Anda dulu. Tanpa pembantu sistem, Linux langsung memasangnya dan dapat menulis ke dalamnya. Jika sudah tersambung, biarkan saja dan jangan gunakan.</translation>
    </message>
    <message>
        <source>Sluit je schijf pas nu aan. Schijven die je nu aansluit opent Reelkeep alleen-lezen, zodat Linux er niets op schrijft.</source>
        <translation>Sambungkan disk Anda sekarang. Disk yang Anda sambungkan sekarang dibuka Reelkeep hanya-baca, sehingga Linux tidak menulis apa pun ke dalamnya.</translation>
    </message>
    <message>
        <source>De standaardmap van Reelkeep op deze computer</source>
        <translation>Folder standar Reelkeep di komputer ini</translation>
    </message>
    <message>
        <source>Linux laat de systeemhelper de schijf nog niet rechtstreeks lezen: systemd schermt zijn dienst af van schijven. Laat een beheerder dat opheffen en probeer de scan opnieuw.</source>
        <translation>Linux belum mengizinkan pembantu sistem membaca disk secara langsung: systemd memisahkan layanannya dari disk. Minta administrator mencabut pembatasan itu, lalu coba pindai lagi.</translation>
    </message>
    <message>
        <source>Deze build van Reelkeep registreert de systeemhelper niet zelf: dat is bij het bouwen uitgezet. De systeemhelper is wel meegeleverd; een beheerder kan hem registreren met het commando dat Reelkeep toont.</source>
        <translation>Build Reelkeep ini tidak mendaftarkan pembantu sistem sendiri: fitur itu dimatikan saat build dibuat. Pembantu sistem tetap disertakan; administrator dapat mendaftarkannya dengan perintah yang ditampilkan Reelkeep.</translation>
    </message>
    <message>
        <source>Engineering-build: niet geschikt voor distributie. De systeemhelper is geregistreerd via een ontwikkelaarsinstelling.</source>
        <translation>Build rekayasa: tidak layak untuk distribusi. Pembantu sistem didaftarkan melalui pengaturan pengembang.</translation>
    </message>
    <message>
        <source>De systeemhelper is geregistreerd, maar systemd heeft hem nog niet aangezet. Kies ‘Zet systeemhelper aan’.</source>
        <translation>Pembantu sistem sudah terdaftar, tetapi systemd belum mengaktifkannya. Pilih ‘Aktifkan pembantu sistem’.</translation>
    </message>
    <message>
        <source>De fysieke scan kan pas starten nadat de beperkte systeemhelper actief is en via zijn socket gecontroleerd is.</source>
        <translation>Pemindaian fisik baru dapat dimulai setelah pembantu sistem terbatas aktif dan diperiksa melalui soketnya.</translation>
    </message>
    <message>
        <source>De systeemhelper staat klaar, maar systemd heeft hem nog niet aangezet. Zet hem aan met het wachtwoord van een beheerder (pkexec) en druk daarna opnieuw op Scan.</source>
        <translation>Pembantu sistem sudah siap, tetapi systemd belum mengaktifkannya. Aktifkan dengan kata sandi administrator (pkexec), lalu tekan Pindai lagi.</translation>
    </message>
    <message>
        <source>systemd heeft de bijgewerkte systeemhelper nog niet aangezet. Kies ‘Zet systeemhelper aan’. Je bestaande scans blijven bewaard.</source>
        <translation>systemd belum mengaktifkan pembantu sistem yang diperbarui. Pilih ‘Aktifkan pembantu sistem’. Pemindaian Anda yang ada tetap tersimpan.</translation>
    </message>
    <message>
        <source>Kon niet worden klaargemaakt</source>
        <translation>Tidak dapat disiapkan</translation>
    </message>
    <message>
        <source>Niets afspeelbaars gevonden</source>
        <translation>Tidak ada yang dapat diputar</translation>
    </message>
    <message>
        <source>Geen enkel beeld van deze opname kon worden gedecodeerd.</source>
        <translation>Tidak satu pun bingkai rekaman ini dapat didekode.</translation>
    </message>
    <message>
        <source>De beelden van deze opname vormen geen deel dat afspeelt.</source>
        <translation>Bingkai rekaman ini tidak membentuk bagian yang dapat diputar.</translation>
    </message>
    <message>
        <source>Er is te weinig vrije ruimte in de beveiligde opslag van de systeemhelper op de systeemschijf van deze computer. Maak daar ruimte vrij en probeer opnieuw.</source>
        <translation>Ruang kosong di penyimpanan terlindungi milik pembantu sistem pada disk sistem komputer ini terlalu sedikit. Kosongkan ruang di sana dan coba lagi.</translation>
    </message>
    <message>
        <source>Scène %@</source>
        <translation>Adegan %@</translation>
    </message>
    <message>
        <source>Opname %@ · deel %@</source>
        <translation>Rekaman %@ · bagian %@</translation>
    </message>
    <message>
        <source>Reelkeep kon de uitgelezen beelden niet controleren: het bestand dat de systeemhelper heeft klaargezet ontbreekt of is onleesbaar. De bron is niet gewijzigd.</source>
        <translation>Reelkeep tidak dapat memeriksa bingkai yang dibaca: berkas yang disiapkan pembantu sistem hilang atau tidak terbaca. Sumber tidak diubah.</translation>
    </message>
    <message>
        <source>nog minder dan een minuut</source>
        <translation>kurang dari semenit lagi</translation>
    </message>
    <message>
        <source>De bestandsbeheerder kon niet worden geopend.</source>
        <translation>Pengelola berkas tidak dapat dibuka.</translation>
    </message>
</context>
<context>
    <name>app::AppModel</name>
    <message>
        <source>Schijfdetectie is nog niet uitgevoerd.</source>
        <translation>Deteksi disk belum dijalankan.</translation>
    </message>
</context>
<context>
    <name>app::AutomaticRestoreSteps</name>
    <message>
        <source>videoframes verzamelen</source>
        <translation>mengumpulkan bingkai video</translation>
    </message>
    <message>
        <source>BRAW-container opbouwen</source>
        <translation>membangun wadah BRAW</translation>
    </message>
    <message>
        <source>officiële SDK-validatie</source>
        <translation>validasi SDK resmi</translation>
    </message>
    <message>
        <source>watermerkpreview maken</source>
        <translation>membuat pratinjau bertanda air</translation>
    </message>
</context>
<context>
    <name>app::BlackmagicRuntime</name>
    <message>
        <source>%@ of %@</source>
        <translation>%@ atau %@</translation>
    </message>
    <message>
        <source>Op deze schijf staan Blackmagic RAW-opnamen. Om die te tonen en te herbouwen heeft Reelkeep de gratis software ‘Blackmagic RAW %@’ van Blackmagic Design nodig (versie %@). De kopie die in DaVinci Resolve zit, telt niet mee. Installeer het van de supportpagina van Blackmagic Design en kies daarna Controleer opnieuw. Alle andere bestanden werken zonder.</source>
        <translation>Disk ini berisi rekaman Blackmagic RAW. Untuk menampilkan dan membangunnya kembali, Reelkeep memerlukan perangkat lunak gratis ‘Blackmagic RAW %@’ dari Blackmagic Design (versi %@). Salinan di dalam DaVinci Resolve tidak dihitung. Instal dari halaman dukungan Blackmagic Design, lalu pilih Periksa lagi. Semua file lain berfungsi tanpanya.</translation>
    </message>
    <message>
        <source>Op deze schijf staan Blackmagic RAW-opnamen. Op deze Mac staat Blackmagic RAW %@; Reelkeep werkt met versie %@. Installeer een van die versies van de supportpagina van Blackmagic Design, waar elke versie onder haar eigen naam staat, en kies daarna Controleer opnieuw. Alle andere bestanden werken zonder.</source>
        <translation>Disk ini berisi rekaman Blackmagic RAW. Komputer ini memiliki Blackmagic RAW %@; Reelkeep bekerja dengan versi %@. Instal salah satu versi tersebut dari halaman dukungan Blackmagic Design, tempat setiap versi tercantum dengan namanya sendiri, lalu pilih Periksa lagi. Semua file lain berfungsi tanpanya.</translation>
    </message>
    <message>
        <source>Op Linux zoekt Reelkeep het in de map %@. Die map en alles erin moeten van root zijn en voor niemand anders te wijzigen.</source>
        <translation>Di Linux, Reelkeep mencarinya di folder %@. Folder itu dan semua isinya harus milik root dan tidak boleh dapat diubah oleh orang lain.</translation>
    </message>
</context>
<context>
    <name>app::BlackmagicRuntimeBanner</name>
    <message>
        <source>Blackmagic RAW installeren</source>
        <translation>Instal Blackmagic RAW</translation>
    </message>
    <message>
        <source>Open de supportpagina van Blackmagic Design</source>
        <translation>Buka halaman dukungan Blackmagic Design</translation>
    </message>
    <message>
        <source>Controleer opnieuw</source>
        <translation>Periksa lagi</translation>
    </message>
</context>
<context>
    <name>app::BrawSoundTally</name>
    <message>
        <source>Het geluid is mee teruggekomen.</source>
        <translation>Suaranya ikut kembali.</translation>
    </message>
    <message>
        <source>%@ ervan heeft het geluid teruggekregen.</source>
        <translation>%@ di antaranya mendapatkan kembali suaranya.</translation>
    </message>
    <message>
        <source>%@ ervan hebben het geluid teruggekregen.</source>
        <translation>%@ di antaranya mendapatkan kembali suaranya.</translation>
    </message>
    <message>
        <source>Waar het geluid verloren ging, is het stil.</source>
        <translation>Di bagian suara yang hilang, kini hening.</translation>
    </message>
    <message>
        <source>In %@ ervan is het geluid stil waar het verloren ging.</source>
        <translation>Di %@ di antaranya suara hening di bagian yang hilang.</translation>
    </message>
    <message>
        <source>Alleen beeld: het geluid kon niet worden teruggehaald.</source>
        <translation>Hanya gambar: suara tidak dapat dipulihkan.</translation>
    </message>
    <message>
        <source>Alleen beeld: van geen van deze opnamen kon het geluid worden teruggehaald.</source>
        <translation>Hanya gambar: suara dari semua rekaman ini tidak dapat dipulihkan.</translation>
    </message>
    <message>
        <source>%@ ervan bevat alleen beeld: het geluid kon niet worden teruggehaald.</source>
        <translation>%@ di antaranya hanya berisi gambar: suara tidak dapat dipulihkan.</translation>
    </message>
    <message>
        <source>%@ ervan bevatten alleen beeld: het geluid kon niet worden teruggehaald.</source>
        <translation>%@ di antaranya hanya berisi gambar: suara tidak dapat dipulihkan.</translation>
    </message>
</context>
<context>
    <name>app::CameraRecordingFormat</name>
    <message>
        <source>ARRIRAW-beeld</source>
        <translation>Gambar ARRIRAW</translation>
    </message>
    <message>
        <source>ARRIRAW HDE-beeld</source>
        <translation>Gambar ARRIRAW HDE</translation>
    </message>
    <message>
        <source>MXF-video</source>
        <translation>Video MXF</translation>
    </message>
    <message>
        <source>QuickTime-video</source>
        <translation>Video QuickTime</translation>
    </message>
    <message>
        <source>MP4-video</source>
        <translation>Video MP4</translation>
    </message>
    <message>
        <source>Videobestand</source>
        <translation>Berkas video</translation>
    </message>
</context>
<context>
    <name>app::CarvedFileEntry</name>
    <message>
        <source>Volledig bereik gevonden</source>
        <translation>Rentang lengkap ditemukan</translation>
    </message>
    <message>
        <source>Beelden zonder bestandsbegin · wordt bij export opgebouwd</source>
        <translation>Bingkai tanpa awal berkas · dibangun ulang saat ekspor</translation>
    </message>
    <message>
        <source>Onvolledig bereik · wordt bij export opgebouwd</source>
        <translation>Rentang tidak lengkap · dibangun ulang saat ekspor</translation>
    </message>
    <message>
        <source>Onvolledig bereik</source>
        <translation>Rentang tidak lengkap</translation>
    </message>
</context>
<context>
    <name>app::CatalogFileEntry</name>
    <message>
        <source>Niet uitleesbaar</source>
        <translation>Tidak dapat dibaca</translation>
    </message>
    <message>
        <source>Verwijderd · de plek hoort nu bij een bestand dat nog op de schijf staat</source>
        <translation>Dihapus · tempatnya kini milik berkas yang masih ada di disk</translation>
    </message>
    <message>
        <source>Verwijderd · beschadigd, wordt bij export opgebouwd</source>
        <translation>Dihapus · rusak, dibangun ulang saat ekspor</translation>
    </message>
    <message>
        <source>Op de schijf · beschadigd, wordt bij export opgebouwd</source>
        <translation>Di disk · rusak, dibangun ulang saat ekspor</translation>
    </message>
    <message>
        <source>Verwijderd</source>
        <translation>Dihapus</translation>
    </message>
    <message>
        <source>Verwijderd · structuur intact</source>
        <translation>Dihapus · struktur utuh</translation>
    </message>
    <message>
        <source>Verwijderd · lege index</source>
        <translation>Dihapus · indeks kosong</translation>
    </message>
    <message>
        <source>Verwijderd · index onvolledig</source>
        <translation>Dihapus · indeks tidak lengkap</translation>
    </message>
    <message>
        <source>Verwijderd · beschadigd of overschreven</source>
        <translation>Dihapus · rusak atau tertimpa</translation>
    </message>
    <message>
        <source>Staat nog op de schijf</source>
        <translation>Masih ada di disk</translation>
    </message>
    <message>
        <source>Op de schijf · index compleet</source>
        <translation>Di disk · indeks lengkap</translation>
    </message>
    <message>
        <source>Op de schijf · lege index, opent niet</source>
        <translation>Di disk · indeks kosong, tidak bisa dibuka</translation>
    </message>
    <message>
        <source>Op de schijf · index onvolledig</source>
        <translation>Di disk · indeks tidak lengkap</translation>
    </message>
    <message>
        <source>Op de schijf · beschadigd</source>
        <translation>Di disk · rusak</translation>
    </message>
</context>
<context>
    <name>app::ConnectionAdvice</name>
    <message>
        <source>Deze schijf geeft niet twee keer hetzelfde: van %@ stukjes die twee keer gelezen zijn, kwamen er %@ anders terug. Een kaart die het begeeft of een slechte kaartlezer, hub of kabel doet dit, en wat je nu terughaalt kan fouten bevatten die niet in je opnamen zitten. Probeer een andere kaartlezer, poort of kabel en zoek opnieuw. Blijft het zo, breng de kaart dan naar een datarecoverylab.</source>
        <translation>Disk ini tidak memberikan hasil yang sama dua kali: dari %@ blok yang dibaca dua kali, %@ kembali berbeda. Ini disebabkan oleh kartu yang mulai rusak atau pembaca kartu, hub, atau kabel yang buruk, dan yang Anda pulihkan sekarang dapat berisi kesalahan yang tidak ada di rekaman Anda. Coba pembaca kartu, port, atau kabel lain dan cari lagi. Jika tetap begitu, bawa kartu ke laboratorium pemulihan data.</translation>
    </message>
    <message>
        <source>Trage verbinding: deze schijf zit op %@, en daarover gaat hoogstens ongeveer %@ per seconde. De hele schijf lezen duurt minstens %@. Een zwakke of oude kabel, een hub of een trage poort doet dit: met een andere kabel of poort kan het vele malen sneller.</source>
        <translation>Koneksi lambat: disk ini terhubung lewat %@, yang paling banyak membawa sekitar %@ per detik. Membaca seluruh disk memakan waktu setidaknya %@. Ini disebabkan oleh kabel yang lemah atau tua, hub, atau port yang lambat: dengan kabel atau port lain bisa jauh lebih cepat.</translation>
    </message>
    <message>
        <source>De verbinding met deze schijf viel %@ keer weg. Dat doet een zwakke kabel of een losse stekker. Gebruik een andere kabel of poort voordat je verdergaat.</source>
        <translation>Koneksi ke disk ini terputus %@ kali. Ini disebabkan oleh kabel yang lemah atau colokan yang longgar. Gunakan kabel atau port lain sebelum melanjutkan.</translation>
    </message>
    <message>
        <source>Er is al %@ bijna niets gelezen. Misschien werkt de schijf aan een beschadigde plek, of is de kabel of poort zwak. Duurt dit voort, stop dan, probeer een andere kabel of poort en ga verder.</source>
        <translation>Sudah %@ hampir tidak ada yang terbaca. Mungkin disk sedang menangani bagian yang rusak, atau kabel atau port-nya lemah. Jika ini berlanjut, hentikan, coba kabel atau port lain, lalu lanjutkan.</translation>
    </message>
    <message>
        <source>Het lezen gaat heel langzaam: %@ per seconde of minder. Dat kan aan de schijf of kaart zelf liggen, of aan een zwakke kabel, kaartlezer of poort. Blijft het zo traag, stop dan, probeer een andere kabel of poort en ga verder.</source>
        <translation>Pembacaan sangat lambat: %@ per detik atau kurang. Penyebabnya bisa disk atau kartu itu sendiri, atau kabel, pembaca kartu, atau port yang lemah. Jika tetap selambat ini, hentikan, coba kabel atau port lain, lalu lanjutkan.</translation>
    </message>
    <message>
        <source>Trage verbinding: deze schijf zit op %@, en daarover gaat hoogstens ongeveer %@ per seconde. Een zwakke of oude kabel, een hub of een trage poort doet dit: met een andere kabel of poort kan het vele malen sneller.</source>
        <translation>Koneksi lambat: disk ini terhubung lewat %@, yang paling banyak membawa sekitar %@ per detik. Ini disebabkan oleh kabel yang lemah atau tua, hub, atau port yang lambat: dengan kabel atau port lain bisa jauh lebih cepat.</translation>
    </message>
    <message>
        <source>Er is even bijna niets gelezen. Misschien werkt de schijf aan een beschadigde plek, of is de kabel of poort zwak. Duurt dit voort, stop dan, probeer een andere kabel of poort en ga verder.</source>
        <translation>Sesaat tadi hampir tidak ada yang terbaca. Mungkin disk sedang menangani bagian yang rusak, atau kabel atau port-nya lemah. Jika ini berlanjut, hentikan, coba kabel atau port lain, lalu lanjutkan.</translation>
    </message>
    <message>
        <source>Er is al een tijd bijna niets gelezen. Misschien werkt de schijf aan een beschadigde plek, of is de kabel of poort zwak. Duurt dit voort, stop dan, probeer een andere kabel of poort en ga verder.</source>
        <translation>Sudah beberapa waktu hampir tidak ada yang terbaca. Mungkin disk sedang menangani bagian yang rusak, atau kabel atau port-nya lemah. Jika ini berlanjut, hentikan, coba kabel atau port lain, lalu lanjutkan.</translation>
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
        <translation>Tentang Reelkeep</translation>
    </message>
    <message>
        <source>Zoek naar updates…</source>
        <translation>Periksa Pembaruan…</translation>
    </message>
    <message>
        <source>Instellingen…</source>
        <translation>Pengaturan…</translation>
    </message>
    <message>
        <source>Reelkeep afsluiten</source>
        <translation>Keluar dari Reelkeep</translation>
    </message>
    <message>
        <source>Archief</source>
        <translation>Berkas</translation>
    </message>
    <message>
        <source>Nieuw venster</source>
        <translation>Jendela Baru</translation>
    </message>
    <message>
        <source>Nieuwe diagnose</source>
        <translation>Diagnosis Baru</translation>
    </message>
    <message>
        <source>Vernieuw jobs</source>
        <translation>Segarkan Pekerjaan</translation>
    </message>
    <message>
        <source>Geavanceerde weergave</source>
        <translation>Tampilan Lanjutan</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Bantuan</translation>
    </message>
    <message>
        <source>Reelkeep Help</source>
        <translation>Bantuan Reelkeep</translation>
    </message>
    <message>
        <source>Meer menu’s</source>
        <translation>Menu lainnya</translation>
    </message>
</context>
<context>
    <name>app::EngineClientError</name>
    <message>
        <source>De engine-manifest ontbreekt: %@</source>
        <translation>Manifes mesin tidak ada: %@</translation>
    </message>
    <message>
        <source>De engine-manifest is ongeldig: %@</source>
        <translation>Manifes mesin tidak valid: %@</translation>
    </message>
    <message>
        <source>De engine-hash wijkt af (verwacht %@, gevonden %@).</source>
        <translation>Hash mesin berbeda (diharapkan %@, ditemukan %@).</translation>
    </message>
    <message>
        <source>De SDK-helper-hash wijkt af (verwacht %@, gevonden %@).</source>
        <translation>Hash pembantu SDK berbeda (diharapkan %@, ditemukan %@).</translation>
    </message>
    <message>
        <source>De rapport-hash wijkt af (verwacht %@, gevonden %@).</source>
        <translation>Hash laporan berbeda (diharapkan %@, ditemukan %@).</translation>
    </message>
    <message>
        <source>Engine-opdracht mislukt (status %@): %@</source>
        <translation>Perintah mesin gagal (status %@): %@</translation>
    </message>
    <message>
        <source>Reelkeep kon een eigen tussenresultaat niet lezen. Probeer het opnieuw. Lukt het weer niet, exporteer dan de diagnostiek en stuur die naar support.</source>
        <translation>Reelkeep tidak dapat membaca salah satu hasil antaranya sendiri. Coba lagi. Jika gagal lagi, ekspor diagnostik dan kirimkan ke dukungan.</translation>
    </message>
    <message>
        <source>De gecontroleerde dovrin-engine is niet gevonden. Bouw eerst de release-engine.</source>
        <translation>Mesin dovrin yang terverifikasi tidak ditemukan. Bangun mesin rilis terlebih dahulu.</translation>
    </message>
    <message>
        <source>De gecontroleerde Blackmagic RAW SDK-helper is niet gevonden.</source>
        <translation>Pembantu SDK Blackmagic RAW yang terverifikasi tidak ditemukan.</translation>
    </message>
    <message>
        <source>De engine gaf meer JSON-uitvoer dan de GUI veilig accepteert.</source>
        <translation>Mesin menghasilkan keluaran JSON lebih banyak daripada yang dapat diterima antarmuka dengan aman.</translation>
    </message>
    <message>
        <source>Deze job draait al vanuit de applicatie.</source>
        <translation>Tugas ini sudah berjalan dari aplikasi.</translation>
    </message>
</context>
<context>
    <name>app::FullDiskAccessCard</name>
    <message>
        <source>Werkt het daarna nog niet?</source>
        <translation>Masih belum berhasil?</translation>
    </message>
    <message>
        <source>Herstart systeemhelper</source>
        <translation>Mulai ulang pembantu sistem</translation>
    </message>
    <message>
        <source>Dit heb ik gedaan</source>
        <translation>Sudah saya lakukan</translation>
    </message>
    <message>
        <source>In de map die de eerste knop toont, zet een beheerder in de aanvulling op com.dovrin.privileged-helper.service PrivateDevices=no en DeviceAllow=block-* r, of haalt hij DevicePolicy=closed of strict weg, en voert hij daarna als root systemctl daemon-reload uit. De systeemhelper is DovrinPrivilegedHelper in Contents/Library/LaunchServices van Reelkeep; dovrin leest de schijf. Verplaats niets uit Reelkeep naar een andere map.</source>
        <translation>Di folder yang ditampilkan tombol pertama, administrator mengatur PrivateDevices=no dan DeviceAllow=block-* r pada tambahan untuk com.dovrin.privileged-helper.service, atau menghapus DevicePolicy=closed atau strict, lalu menjalankan systemctl daemon-reload sebagai root. Pembantu sistem adalah DovrinPrivilegedHelper di Contents/Library/LaunchServices milik Reelkeep; dovrin membaca disk. Jangan pindahkan apa pun dari Reelkeep ke folder lain.</translation>
    </message>
    <message>
        <source>Laatste stap: toegang tot schijven</source>
        <translation>Langkah terakhir: akses ke disk</translation>
    </message>
    <message>
        <source>Linux laat de systeemhelper je schijf nog niet rechtstreeks lezen: systemd schermt zijn dienst af van schijven. Laat een beheerder dat opheffen en zoek daarna opnieuw.</source>
        <translation>Linux belum mengizinkan pembantu sistem membaca disk Anda secara langsung: systemd memisahkan layanannya dari disk. Minta administrator mencabut pembatasan itu, lalu cari lagi.</translation>
    </message>
    <message>
        <source>Nog één stap: de systeemhelper leest je schijf als root, maar systemd kan zijn dienst van schijven afschermen. Reelkeep kijkt of de dienst schijven mag lezen. Dit scherm gaat vanzelf verder zodra het is gelukt.</source>
        <translation>Satu langkah lagi: pembantu sistem membaca disk Anda sebagai root, tetapi systemd dapat memisahkan layanannya dari disk. Reelkeep memeriksa apakah layanan itu boleh membaca disk. Layar ini lanjut dengan sendirinya begitu berhasil.</translation>
    </message>
    <message>
        <source>Reelkeep ziet de wijziging vanzelf; opnieuw openen is niet nodig. Daarna kun je zoeken.</source>
        <translation>Reelkeep mendeteksi perubahan itu dengan sendirinya; tidak perlu membukanya ulang. Setelah itu Anda dapat mencari.</translation>
    </message>
    <message>
        <source>Toegang tot schijven nodig</source>
        <translation>Perlu akses ke disk</translation>
    </message>
    <message>
        <source>Toon Reelkeep in bestandsbeheer</source>
        <translation>Tampilkan Reelkeep di pengelola berkas</translation>
    </message>
    <message>
        <source>Toon de instellingen van de systeemhelper</source>
        <translation>Tampilkan pengaturan pembantu sistem</translation>
    </message>
    <message>
        <source>Zoek daarna opnieuw; Reelkeep hoeft daarvoor niet opnieuw te starten.</source>
        <translation>Lalu cari lagi; Reelkeep tidak perlu dimulai ulang untuk itu.</translation>
    </message>
</context>
<context>
    <name>app::HelperClientFailure</name>
    <message>
        <source>De systeemhelper gaf een antwoord dat Reelkeep niet kan lezen. Start Reelkeep opnieuw.</source>
        <translation>Pembantu sistem memberi jawaban yang tidak dapat dibaca Reelkeep. Mulai ulang Reelkeep.</translation>
    </message>
</context>
<context>
    <name>app::HelperReadinessBanner</name>
    <message>
        <source>Eerst: de systeemhelper installeren</source>
        <translation>Pertama: pasang pembantu sistem</translation>
    </message>
    <message>
        <source>Installeer systeemhelper</source>
        <translation>Pasang pembantu sistem</translation>
    </message>
    <message>
        <source>Deze build staat geen helperregistratie toe.</source>
        <translation>Build ini tidak mengizinkan pendaftaran pembantu.</translation>
    </message>
    <message>
        <source>Systeemhelper bijwerken</source>
        <translation>Perbarui pembantu sistem</translation>
    </message>
    <message>
        <source>Deze app en de actieve systeemhelper horen niet bij elkaar. Werk de helper bij voordat je verdergaat. Je scans en herstelbestanden blijven bewaard.</source>
        <translation>Aplikasi ini dan pembantu sistem yang aktif tidak cocok. Perbarui pembantu sebelum melanjutkan. Pemindaian dan berkas pemulihan Anda tetap tersimpan.</translation>
    </message>
    <message>
        <source>De systeemhelper antwoordt niet zoals deze versie verwacht. Is Reelkeep net bijgewerkt of verplaatst, kies dan ‘Werk systeemhelper bij’. Heb je hem net toegestaan, dan gaat dit scherm vanzelf verder.</source>
        <translation>Pembantu sistem tidak menjawab seperti yang diharapkan versi ini. Jika Reelkeep baru diperbarui atau dipindahkan, pilih ‘Perbarui pembantu sistem’. Jika Anda baru mengizinkannya, layar ini lanjut sendiri.</translation>
    </message>
    <message>
        <source>Werk systeemhelper bij</source>
        <translation>Perbarui pembantu sistem</translation>
    </message>
    <message>
        <source>Controleer opnieuw</source>
        <translation>Periksa lagi</translation>
    </message>
    <message>
        <source>Toestemming nodig</source>
        <translation>Perlu izin</translation>
    </message>
    <message>
        <source>Wachten op je toestemming…</source>
        <translation>Menunggu izin Anda…</translation>
    </message>
    <message>
        <source>De systeemhelper is nog niet beschikbaar.</source>
        <translation>Pembantu sistem belum tersedia.</translation>
    </message>
    <message>
        <source>De systeemhelper staat op zijn plek, maar systemd heeft hem nog niet aangezet. Zet hem aan; pkexec vraagt daarbij om het wachtwoord van een beheerder. Dit scherm gaat vanzelf verder zodra dat is gebeurd.</source>
        <translation>Pembantu sistem sudah di tempatnya, tetapi systemd belum mengaktifkannya. Aktifkan; pkexec akan meminta kata sandi administrator. Layar ini lanjut dengan sendirinya begitu selesai.</translation>
    </message>
    <message>
        <source>Installeer Reelkeep eerst op zijn vaste plek</source>
        <translation>Pasang Reelkeep dulu di tempat tetapnya</translation>
    </message>
    <message>
        <source>Installeer en open opnieuw</source>
        <translation>Pasang dan buka ulang</translation>
    </message>
    <message>
        <source>Reelkeep draait nu vanaf een plek die niet alleen een beheerder kan wijzigen, of vanaf een andere schijf. systemd start de systeemhelper als root, dus vanaf daar kan hij niet worden geïnstalleerd of bijgewerkt. Reelkeep kan zichzelf naar %@ kopiëren, met het wachtwoord van een beheerder (pkexec), en daar opnieuw openen.</source>
        <translation>Reelkeep sekarang berjalan dari tempat yang tidak hanya dapat diubah oleh administrator, atau dari disk lain. systemd menjalankan pembantu sistem sebagai root, jadi dari sana pembantu itu tidak dapat dipasang atau diperbarui. Reelkeep dapat menyalin dirinya ke %@ dengan kata sandi administrator (pkexec) dan membuka ulang dari sana.</translation>
    </message>
    <message>
        <source>Reelkeep heeft een systeemhelper nodig om je schijf alleen-lezen te openen en rechtstreeks te lezen. Reelkeep registreert hem bij systemd, dat hem als root start wanneer Reelkeep hem nodig heeft; pkexec vraagt daarvoor om het wachtwoord van een beheerder. Doe dit voordat je de schijf aansluit: tot de helper werkt, koppelt Linux een aangesloten schijf gewoon aan en kan het erop schrijven.</source>
        <translation>Reelkeep memerlukan pembantu sistem untuk membuka disk Anda hanya-baca dan membacanya secara langsung. Reelkeep mendaftarkannya ke systemd, yang menjalankannya sebagai root setiap kali Reelkeep membutuhkannya; untuk itu pkexec meminta kata sandi administrator. Lakukan ini sebelum Anda menyambungkan disk: sampai pembantu berfungsi, Linux langsung memasang disk yang tersambung dan dapat menulis ke dalamnya.</translation>
    </message>
    <message>
        <source>Zet systeemhelper aan</source>
        <translation>Aktifkan pembantu sistem</translation>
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
<context>
    <name>app::PhysicalScanActivity</name>
    <message>
        <source>Duur onbekend</source>
        <translation>Durasi tidak diketahui</translation>
    </message>
    <message>
        <source>minder dan een minuut</source>
        <translation>kurang dari satu menit</translation>
    </message>
    <message>
        <source>%@ min</source>
        <translation>%@ mnt</translation>
    </message>
    <message>
        <source>%@ u %@ min</source>
        <translation>%@ j %@ mnt</translation>
    </message>
    <message>
        <source>Gevonden beelden controleren</source>
        <translation>Memeriksa bingkai yang ditemukan</translation>
    </message>
    <message>
        <source>Gecontroleerde beelden aan de frames koppelen</source>
        <translation>Mencocokkan gambar yang diperiksa dengan bingkai</translation>
    </message>
    <message>
        <source>Bewaarde gegevens controleren en ontbrekende beelden zoeken</source>
        <translation>Memeriksa data tersimpan dan mencari bingkai yang hilang</translation>
    </message>
    <message>
        <source>Controleren of de schijf twee keer hetzelfde geeft</source>
        <translation>Memeriksa apakah disk memberi data yang sama dua kali</translation>
    </message>
    <message>
        <source>Schijf lezen en bestanden zoeken</source>
        <translation>Membaca disk dan mencari berkas</translation>
    </message>
    <message>
        <source>Doorgang 1 van 2: beelden zoeken</source>
        <translation>Tahap 1 dari 2: mencari bingkai</translation>
    </message>
    <message>
        <source>Doorgang 2 van 2: hele schijf controleren</source>
        <translation>Tahap 2 dari 2: memeriksa seluruh disk</translation>
    </message>
    <message>
        <source>Gevonden beelden groeperen</source>
        <translation>Mengelompokkan bingkai yang ditemukan</translation>
    </message>
    <message>
        <source>Voorbereiden…</source>
        <translation>Menyiapkan…</translation>
    </message>
    <message>
        <source>Annuleren…</source>
        <translation>Membatalkan…</translation>
    </message>
</context>
<context>
    <name>app::PrivilegedHelperClientError</name>
    <message>
        <source>De systeemhelperinterface kon niet worden geopend.</source>
        <translation>Antarmuka pembantu sistem tidak dapat dibuka.</translation>
    </message>
    <message>
        <source>De systeemhelper gaf geen veilig statuscontract terug.</source>
        <translation>Pembantu sistem tidak mengembalikan kontrak status yang aman.</translation>
    </message>
    <message>
        <source>De systeemhelper hoort bij een andere appversie. Werk de systeemhelper bij om veilig verder te gaan. Bestaande scans blijven behouden.</source>
        <translation>Pembantu sistem milik versi aplikasi lain. Perbarui pembantu sistem untuk melanjutkan dengan aman. Pemindaian yang ada tetap tersimpan.</translation>
    </message>
    <message>
        <source>De systeemhelper kon de uitsluitend-lezen apparaatopening niet bewijzen.</source>
        <translation>Pembantu sistem tidak dapat membuktikan bahwa perangkat dibuka hanya-baca.</translation>
    </message>
    <message>
        <source>De systeemhelper gaf geen veilig fysiek-scanjobcontract terug.</source>
        <translation>Pembantu sistem tidak mengembalikan kontrak tugas pemindaian fisik yang aman.</translation>
    </message>
    <message>
        <source>De systeemhelper gaf geen veilig fysiek-extractiecontract terug.</source>
        <translation>Pembantu sistem tidak mengembalikan kontrak ekstraksi fisik yang aman.</translation>
    </message>
    <message>
        <source>De systeemhelper antwoordde niet binnen 30 seconden.</source>
        <translation>Pembantu sistem tidak menjawab dalam 30 detik.</translation>
    </message>
    <message>
        <source>De systeemhelper is niet bereikbaar. Controleer of Reelkeep volledig is geïnstalleerd en probeer opnieuw.</source>
        <translation>Pembantu sistem tidak dapat dihubungi. Periksa apakah Reelkeep terpasang sepenuhnya lalu coba lagi.</translation>
    </message>
    <message>
        <source>De systeemhelper weigert deze app verder te bedienen. Start Reelkeep opnieuw.</source>
        <translation>Pembantu sistem menolak melayani aplikasi ini lebih lanjut. Mulai ulang Reelkeep.</translation>
    </message>
    <message>
        <source>De systeemhelper gaf een antwoord dat Reelkeep niet kan lezen. Start Reelkeep opnieuw.</source>
        <translation>Pembantu sistem memberi jawaban yang tidak dapat dibaca Reelkeep. Mulai ulang Reelkeep.</translation>
    </message>
</context>
<context>
    <name>app::PrivilegedHelperRegistrationError</name>
    <message>
        <source>De systeemhelper wordt niet geregistreerd: Reelkeep staat op een plek die niet alleen door de beheerder te wijzigen is (%@). Installeer Reelkeep als beheerder en start het vanaf daar.</source>
        <translation>Helper sistem tidak didaftarkan: Reelkeep berada di tempat yang dapat diubah bukan hanya oleh administrator (%@). Pasang Reelkeep sebagai administrator dan jalankan dari sana.</translation>
    </message>
    <message>
        <source>Registratie van de systeemhelper mislukt: %@</source>
        <translation>Gagal mendaftarkan helper sistem: %@</translation>
    </message>
</context>
<context>
    <name>app::ReelkeepDiagnostic</name>
    <message>
        <source>Technische details</source>
        <translation>Detail teknis</translation>
    </message>
    <message>
        <source>Kopieer details</source>
        <translation>Salin detail</translation>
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
        <translation>Analisis yang disimpan tidak cocok dengan data ini. Hasil sebelumnya tetap disimpan.</translation>
    </message>
</context>
<context>
    <name>app::SourceDisconnected</name>
    <message>
        <source>Sluit de oorspronkelijke schijf opnieuw aan.</source>
        <translation>Hubungkan kembali disk asli.</translation>
    </message>
</context>
<context>
    <name>app::UninstallSection</name>
    <message>
        <source>Reelkeep verwijderen</source>
        <translation>Hapus Reelkeep</translation>
    </message>
    <message>
        <source>Verwijdert de systeemhelper, de alleen-lezen bescherming van je herstelschijven en wat de helper op deze computer bewaart. Bestanden die je hebt geëxporteerd en je werkmap blijven staan.</source>
        <translation>Menghapus helper sistem, perlindungan hanya-baca disk pemulihan Anda, dan apa yang disimpan helper di komputer ini. File yang Anda ekspor dan folder kerja Anda tetap ada.</translation>
    </message>
    <message>
        <source>Verwijder ook mijn voorbereide fragmenten, selecties en instellingen</source>
        <translation>Hapus juga fragmen yang sudah disiapkan, pilihan, dan pengaturan saya</translation>
    </message>
    <message>
        <source>Verwijder van deze computer…</source>
        <translation>Hapus dari komputer ini…</translation>
    </message>
    <message>
        <source>Er loopt nog een scan, voorbereiding of export. Wacht tot die klaar is of stop die eerst.</source>
        <translation>Pemindaian, persiapan, atau ekspor masih berjalan. Tunggu sampai selesai atau hentikan dulu.</translation>
    </message>
    <message>
        <source>Reelkeep van deze computer verwijderen?</source>
        <translation>Hapus Reelkeep dari komputer ini?</translation>
    </message>
    <message>
        <source>Herstelschijven worden daarna niet meer alleen-lezen aangekoppeld. Scans op deze computer zijn daarna weg; de schijven zelf blijven ongewijzigd.</source>
        <translation>Setelah itu disk pemulihan tidak lagi dipasang sebagai hanya-baca. Pemindaian di komputer ini akan hilang; disk itu sendiri tidak berubah.</translation>
    </message>
    <message>
        <source>Verwijder</source>
        <translation>Hapus</translation>
    </message>
    <message>
        <source>Annuleer</source>
        <translation>Batal</translation>
    </message>
    <message>
        <source>De systeemonderdelen zijn verwijderd.</source>
        <translation>Komponen sistem telah dihapus.</translation>
    </message>
    <message>
        <source>Verplaats Reelkeep naar de prullenmand en sluit af</source>
        <translation>Pindahkan Reelkeep ke Tempat Sampah dan keluar</translation>
    </message>
</context>
<context>
    <name>app::OriginalFileExport</name>
    <message>
        <source>%@ gekopieerde opname heeft een lege beeldenlijst en gaat zo niet open. De inhoud is ongewijzigd gekopieerd. Biedt de lijst aan om haar te herbouwen, kies haar daar dan opnieuw.</source>
        <translation>%@ rekaman yang disalin memiliki daftar gambar kosong dan tidak akan terbuka seperti ini. Isinya disalin tanpa perubahan. Jika daftar menawarkan untuk membangunnya ulang, pilih lagi di sana.</translation>
    </message>
    <message>
        <source>%@ gekopieerde opnamen hebben een lege beeldenlijst en gaan zo niet open. De inhoud is ongewijzigd gekopieerd. Biedt de lijst aan om ze te herbouwen, kies ze daar dan opnieuw.</source>
        <translation>%@ rekaman yang disalin memiliki daftar gambar kosong dan tidak akan terbuka seperti ini. Isinya disalin tanpa perubahan. Jika daftar menawarkan untuk membangunnya ulang, pilih lagi di sana.</translation>
    </message>
    <message>
        <source>%@ gekopieerde opname staat maar voor een deel in haar beeldenlijst. Ze gaat misschien open, maar wat na het laatste beeld in die lijst komt, wordt niet afgespeeld.</source>
        <translation>%@ rekaman yang disalin hanya sebagian tercantum dalam daftar gambarnya. Mungkin bisa terbuka, tetapi yang datang setelah gambar terakhir dalam daftar itu tidak diputar.</translation>
    </message>
    <message>
        <source>%@ gekopieerde opnamen staan maar voor een deel in hun beeldenlijst. Ze gaan misschien open, maar wat na het laatste beeld in die lijst komt, wordt niet afgespeeld.</source>
        <translation>%@ rekaman yang disalin hanya sebagian tercantum dalam daftar gambarnya. Mungkin bisa terbuka, tetapi yang datang setelah gambar terakhir dalam daftar itu tidak diputar.</translation>
    </message>
    <message>
        <source>%@ herbouwd beeld</source>
        <translation>%@ bingkai dibangun ulang</translation>
    </message>
    <message>
        <source>%@ herbouwde beelden</source>
        <translation>%@ bingkai dibangun ulang</translation>
    </message>
    <message>
        <source>%@ beschadigde ProRes-opname is beeld voor beeld herbouwd en naast de kopie bewaard als "(rebuilt).mov": %@, waarvan %@ hersteld met delen van het beeld ernaast en %@ ontbrekend en getoond als het beeld ervoor.</source>
        <translation>%@ rekaman ProRes yang rusak dibangun ulang bingkai demi bingkai dan disimpan di samping salinannya sebagai "(rebuilt).mov": %@, di antaranya %@ diperbaiki dengan bagian bingkai di sebelahnya dan %@ hilang dan ditampilkan sebagai bingkai sebelumnya.</translation>
    </message>
    <message>
        <source>%@ beschadigde ProRes-opname is beeld voor beeld herbouwd en naast de kopie bewaard als "(rebuilt).mov": %@, waarvan %@ hersteld met delen van de beelden ernaast en %@ ontbrekend en getoond als het beeld ervoor.</source>
        <translation>%@ rekaman ProRes yang rusak dibangun ulang bingkai demi bingkai dan disimpan di samping salinannya sebagai "(rebuilt).mov": %@, di antaranya %@ diperbaiki dengan bagian bingkai-bingkai di sebelahnya dan %@ hilang dan ditampilkan sebagai bingkai sebelumnya.</translation>
    </message>
    <message>
        <source>%@ beschadigde ProRes-opnamen zijn beeld voor beeld herbouwd en naast hun kopieën bewaard als "(rebuilt).mov": %@, waarvan %@ hersteld met delen van het beeld ernaast en %@ ontbrekend en getoond als het beeld ervoor.</source>
        <translation>%@ rekaman ProRes yang rusak dibangun ulang bingkai demi bingkai dan disimpan di samping salinannya sebagai "(rebuilt).mov": %@, di antaranya %@ diperbaiki dengan bagian bingkai di sebelahnya dan %@ hilang dan ditampilkan sebagai bingkai sebelumnya.</translation>
    </message>
    <message>
        <source>%@ beschadigde ProRes-opnamen zijn beeld voor beeld herbouwd en naast hun kopieën bewaard als "(rebuilt).mov": %@, waarvan %@ hersteld met delen van de beelden ernaast en %@ ontbrekend en getoond als het beeld ervoor.</source>
        <translation>%@ rekaman ProRes yang rusak dibangun ulang bingkai demi bingkai dan disimpan di samping salinannya sebagai "(rebuilt).mov": %@, di antaranya %@ diperbaiki dengan bagian bingkai-bingkai di sebelahnya dan %@ hilang dan ditampilkan sebagai bingkai sebelumnya.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname heeft het geluid behouden zoals het is opgenomen.</source>
        <translation>%@ rekaman yang dibangun ulang mempertahankan suaranya seperti saat direkam.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen hebben het geluid behouden zoals het is opgenomen.</source>
        <translation>%@ rekaman yang dibangun ulang mempertahankan suaranya seperti saat direkam.</translation>
    </message>
    <message>
        <source>Het geluid is stil waar het in het verloren deel lag.</source>
        <translation>Suaranya hening di tempat suara itu berada dalam bagian yang hilang.</translation>
    </message>
    <message>
        <source>In %@ ervan is het geluid stil waar het in het verloren deel lag.</source>
        <translation>Pada %@ di antaranya suaranya hening di tempat suara itu berada dalam bagian yang hilang.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname bevat alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opname was dat niet zo, of ze had geen geluid.</source>
        <translation>%@ rekaman yang dibangun ulang hanya berisi gambar. Suara tetap tersimpan jika daftar gambar rekaman itu sendiri masih utuh, atau jika berkasnya sendiri menyebut letak suaranya, seperti berkas MXF; pada rekaman ini tidak demikian, atau rekaman ini tidak bersuara.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen bevatten alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opnamen was dat niet zo, of ze hadden geen geluid.</source>
        <translation>%@ rekaman yang dibangun ulang hanya berisi gambar. Suara tetap tersimpan jika daftar gambar rekaman itu sendiri masih utuh, atau jika berkasnya sendiri menyebut letak suaranya, seperti berkas MXF; pada rekaman-rekaman ini tidak demikian, atau rekaman itu tidak bersuara.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname zegt niet met welke beeldsnelheid ze is opgenomen en staat op 25 beelden per seconde. Stel de juiste snelheid in je montagesoftware in als ze te snel of te langzaam afspeelt.</source>
        <translation>%@ rekaman yang dibangun ulang tidak menyebut laju bingkai saat direkam dan diatur ke 25 bingkai per detik. Atur laju yang benar di perangkat lunak penyuntingan Anda jika diputar terlalu cepat atau terlalu lambat.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen zeggen niet met welke beeldsnelheid ze zijn opgenomen en staan op 25 beelden per seconde. Stel de juiste snelheid in je montagesoftware in als ze te snel of te langzaam afspelen.</source>
        <translation>%@ rekaman yang dibangun ulang tidak menyebut laju bingkai saat direkam dan diatur ke 25 bingkai per detik. Atur laju yang benar di perangkat lunak penyuntingan Anda jika diputar terlalu cepat atau terlalu lambat.</translation>
    </message>
    <message>
        <source>%@ beschadigde H.264-, H.265- of MPEG-2-opname is herbouwd en naast de kopie bewaard als "(rebuilt).mov": %@ beeld precies zoals opgenomen bewaard.</source>
        <translation>%@ rekaman H.264, H.265, atau MPEG-2 yang rusak dibangun ulang dan disimpan di samping salinannya sebagai "(rebuilt).mov": %@ gambar dipertahankan persis seperti direkam.</translation>
    </message>
    <message>
        <source>%@ beschadigde H.264-, H.265- of MPEG-2-opname is herbouwd en naast de kopie bewaard als "(rebuilt).mov": %@ beelden precies zoals opgenomen bewaard.</source>
        <translation>%@ rekaman H.264, H.265, atau MPEG-2 yang rusak dibangun ulang dan disimpan di samping salinannya sebagai "(rebuilt).mov": %@ gambar dipertahankan persis seperti direkam.</translation>
    </message>
    <message>
        <source>%@ beschadigde H.264-, H.265- of MPEG-2-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).mov": %@ beeld precies zoals opgenomen bewaard.</source>
        <translation>%@ rekaman H.264, H.265, atau MPEG-2 yang rusak dibangun ulang dan disimpan di samping salinannya sebagai "(rebuilt).mov": %@ gambar dipertahankan persis seperti direkam.</translation>
    </message>
    <message>
        <source>%@ beschadigde H.264-, H.265- of MPEG-2-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).mov": %@ beelden precies zoals opgenomen bewaard.</source>
        <translation>%@ rekaman H.264, H.265, atau MPEG-2 yang rusak dibangun ulang dan disimpan di samping salinannya sebagai "(rebuilt).mov": %@ gambar dipertahankan persis seperti direkam.</translation>
    </message>
    <message>
        <source>%@ beeld kon niet worden bewaard (beschadigd, ontbrekend of gebouwd op een beeld dat dat is): het beeld ervoor blijft zo lang staan.</source>
        <translation>%@ gambar tidak dapat dipertahankan (rusak, hilang, atau dibangun di atas gambar yang demikian): gambar sebelumnya tetap tampil selama itu.</translation>
    </message>
    <message>
        <source>%@ beelden konden niet worden bewaard (beschadigd, ontbrekend of gebouwd op een beeld dat dat is): het beeld ervoor blijft zo lang staan.</source>
        <translation>%@ gambar tidak dapat dipertahankan (rusak, hilang, atau dibangun di atas gambar yang demikian): gambar sebelumnya tetap tampil selama itu.</translation>
    </message>
    <message>
        <source>Ze heeft het geluid behouden zoals het is opgenomen.</source>
        <translation>Rekaman ini mempertahankan suaranya seperti saat direkam.</translation>
    </message>
    <message>
        <source>%@ ervan heeft het geluid behouden zoals het is opgenomen.</source>
        <translation>%@ di antaranya mempertahankan suaranya seperti saat direkam.</translation>
    </message>
    <message>
        <source>%@ ervan hebben het geluid behouden zoals het is opgenomen.</source>
        <translation>%@ di antaranya mempertahankan suaranya seperti saat direkam.</translation>
    </message>
    <message>
        <source>In %@ is het geluid stil waar het in het verloren deel lag.</source>
        <translation>Pada %@ suaranya hening di tempat suara itu berada dalam bagian yang hilang.</translation>
    </message>
    <message>
        <source>%@ ervan bevat alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opname was dat niet zo, of ze had geen geluid.</source>
        <translation>%@ di antaranya hanya berisi gambar. Suara tetap tersimpan jika daftar gambar rekaman itu sendiri masih utuh, atau jika berkasnya sendiri menyebut letak suaranya, seperti berkas MXF; pada rekaman ini tidak demikian, atau rekaman ini tidak bersuara.</translation>
    </message>
    <message>
        <source>%@ ervan bevatten alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opnamen was dat niet zo, of ze hadden geen geluid.</source>
        <translation>%@ di antaranya hanya berisi gambar. Suara tetap tersimpan jika daftar gambar rekaman itu sendiri masih utuh, atau jika berkasnya sendiri menyebut letak suaranya, seperti berkas MXF; pada rekaman-rekaman ini tidak demikian, atau rekaman itu tidak bersuara.</translation>
    </message>
    <message>
        <source>%@ opname is niet herbouwd: wat nodig is om de beelden te lezen, staat er niet meer in. Een camera bewaart dat in de lijst met beelden van de opname, of in het eerste beeld. Exporteer de opname samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw.</source>
        <translation>%@ rekaman tidak dibangun ulang: yang diperlukan untuk membaca gambarnya sudah tidak ada di dalamnya. Kamera menyimpannya di daftar gambar rekaman, atau di gambar pertama. Ekspor rekaman ini bersama rekaman utuh dari kamera yang sama dengan pengaturan yang sama, atau pilih folder berisi rekaman seperti itu melalui ‘Pilih rekaman utuh dari kamera yang sama…’ di menu di samping disk, lalu ekspor lagi.</translation>
    </message>
    <message>
        <source>%@ opnamen zijn niet herbouwd: wat nodig is om hun beelden te lezen, staat er niet meer in. Een camera bewaart dat in de lijst met beelden van de opname, of in het eerste beeld. Exporteer ze samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw.</source>
        <translation>%@ rekaman tidak dibangun ulang: yang diperlukan untuk membaca gambarnya sudah tidak ada di dalamnya. Kamera menyimpannya di daftar gambar rekaman, atau di gambar pertama. Ekspor rekaman-rekaman ini bersama rekaman utuh dari kamera yang sama dengan pengaturan yang sama, atau pilih folder berisi rekaman seperti itu melalui ‘Pilih rekaman utuh dari kamera yang sama…’ di menu di samping disk, lalu ekspor lagi.</translation>
    </message>
    <message>
        <source>%@ beschadigde RED-opname is herbouwd en naast de kopie bewaard als "(rebuilt).R3D": %@ beeld precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet.</source>
        <translation>%@ rekaman RED yang rusak dibangun ulang dan disimpan di samping salinannya sebagai "(rebuilt).R3D": %@ bingkai dipertahankan persis seperti direkam, dalam berkas yang ditutup seperti yang dilakukan kamera.</translation>
    </message>
    <message>
        <source>%@ beschadigde RED-opname is herbouwd en naast de kopie bewaard als "(rebuilt).R3D": %@ beelden precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet.</source>
        <translation>%@ rekaman RED yang rusak dibangun ulang dan disimpan di samping salinannya sebagai "(rebuilt).R3D": %@ bingkai dipertahankan persis seperti direkam, dalam berkas yang ditutup seperti yang dilakukan kamera.</translation>
    </message>
    <message>
        <source>%@ beschadigde RED-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).R3D": %@ beeld precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet.</source>
        <translation>%@ rekaman RED yang rusak dibangun ulang dan disimpan di samping salinannya sebagai "(rebuilt).R3D": %@ bingkai dipertahankan persis seperti direkam, dalam berkas yang ditutup seperti yang dilakukan kamera.</translation>
    </message>
    <message>
        <source>%@ beschadigde RED-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).R3D": %@ beelden precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet.</source>
        <translation>%@ rekaman RED yang rusak dibangun ulang dan disimpan di samping salinannya sebagai "(rebuilt).R3D": %@ bingkai dipertahankan persis seperti direkam, dalam berkas yang ditutup seperti yang dilakukan kamera.</translation>
    </message>
    <message>
        <source>%@ beeld kon niet worden bewaard (beschadigd of ontbrekend) en is weggelaten: de opname is daar zoveel korter.</source>
        <translation>%@ bingkai tidak dapat dipertahankan (rusak atau hilang) dan dihilangkan: rekaman di situ menjadi sekian lebih pendek.</translation>
    </message>
    <message>
        <source>%@ beelden konden niet worden bewaard (beschadigd of ontbrekend) en zijn weggelaten: de opname is daar zoveel korter.</source>
        <translation>%@ bingkai tidak dapat dipertahankan (rusak atau hilang) dan dihilangkan: rekaman di situ menjadi sekian lebih pendek.</translation>
    </message>
    <message>
        <source>Open een herbouwd bestand los in je montagesoftware.</source>
        <translation>Buka berkas yang dibangun ulang secara terpisah di perangkat lunak penyuntingan Anda.</translation>
    </message>
    <message>
        <source>%@ beschadigde Canon RAW-opname is herbouwd en naast de kopie bewaard als "(rebuilt).CRM": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ rekaman Canon RAW yang rusak dibangun ulang dan disimpan di samping salinannya sebagai "(rebuilt).CRM": %@ bingkai dipertahankan persis seperti direkam, dengan suara, kode waktu, dan data kameranya, serta daftar gambar yang menyebut isi berkas.</translation>
    </message>
    <message>
        <source>%@ beschadigde Canon RAW-opname is herbouwd en naast de kopie bewaard als "(rebuilt).CRM": %@ beelden precies zoals opgenomen bewaard, met hun geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ rekaman Canon RAW yang rusak dibangun ulang dan disimpan di samping salinannya sebagai "(rebuilt).CRM": %@ bingkai dipertahankan persis seperti direkam, dengan suara, kode waktu, dan data kameranya, serta daftar gambar yang menyebut isi berkas.</translation>
    </message>
    <message>
        <source>%@ beschadigde Canon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).CRM": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ rekaman Canon RAW yang rusak dibangun ulang dan disimpan di samping salinannya sebagai "(rebuilt).CRM": %@ bingkai dipertahankan persis seperti direkam, dengan suara, kode waktu, dan data kameranya, serta daftar gambar yang menyebut isi berkas.</translation>
    </message>
    <message>
        <source>%@ beschadigde Canon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).CRM": %@ beelden precies zoals opgenomen bewaard, met hun geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ rekaman Canon RAW yang rusak dibangun ulang dan disimpan di samping salinannya sebagai "(rebuilt).CRM": %@ bingkai dipertahankan persis seperti direkam, dengan suara, kode waktu, dan data kameranya, serta daftar gambar yang menyebut isi berkas.</translation>
    </message>
    <message>
        <source>%@ beeld kon niet worden bewaard: een beeld naast beelden die wel bewaard konden worden, wordt getoond als het beeld ervoor, en een deel van de opname dat helemaal weg is, is weggelaten.</source>
        <translation>%@ bingkai tidak dapat dipertahankan: bingkai di samping bingkai yang dapat dipertahankan ditampilkan sebagai bingkai sebelumnya, dan bagian rekaman yang hilang seluruhnya dihilangkan.</translation>
    </message>
    <message>
        <source>%@ beelden konden niet worden bewaard: een beeld naast beelden die wel bewaard konden worden, wordt getoond als het beeld ervoor, en een deel van de opname dat helemaal weg is, is weggelaten.</source>
        <translation>%@ bingkai tidak dapat dipertahankan: bingkai di samping bingkai yang dapat dipertahankan ditampilkan sebagai bingkai sebelumnya, dan bagian rekaman yang hilang seluruhnya dihilangkan.</translation>
    </message>
    <message>
        <source>%@ beschadigde Nikon RAW-opname is herbouwd en naast de kopie bewaard als "(rebuilt).NEV": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ rekaman Nikon RAW yang rusak dibangun ulang dan disimpan di samping salinannya sebagai "(rebuilt).NEV": %@ bingkai dipertahankan persis seperti direkam, dengan suaranya, serta daftar gambar yang menyebut isi berkas.</translation>
    </message>
    <message>
        <source>%@ beschadigde Nikon RAW-opname is herbouwd en naast de kopie bewaard als "(rebuilt).NEV": %@ beelden precies zoals opgenomen bewaard, met hun geluid, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ rekaman Nikon RAW yang rusak dibangun ulang dan disimpan di samping salinannya sebagai "(rebuilt).NEV": %@ bingkai dipertahankan persis seperti direkam, dengan suaranya, serta daftar gambar yang menyebut isi berkas.</translation>
    </message>
    <message>
        <source>%@ beschadigde Nikon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).NEV": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ rekaman Nikon RAW yang rusak dibangun ulang dan disimpan di samping salinannya sebagai "(rebuilt).NEV": %@ bingkai dipertahankan persis seperti direkam, dengan suaranya, serta daftar gambar yang menyebut isi berkas.</translation>
    </message>
    <message>
        <source>%@ beschadigde Nikon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).NEV": %@ beelden precies zoals opgenomen bewaard, met hun geluid, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ rekaman Nikon RAW yang rusak dibangun ulang dan disimpan di samping salinannya sebagai "(rebuilt).NEV": %@ bingkai dipertahankan persis seperti direkam, dengan suaranya, serta daftar gambar yang menyebut isi berkas.</translation>
    </message>
    <message>
        <source>%@ beeld kon niet worden bewaard: waar het geluid ernaast nog over is, wordt het getoond als het beeld ernaast, en waar ook het geluid weg is, is het weggelaten.</source>
        <translation>%@ bingkai tidak dapat dipertahankan: di tempat suara di sebelahnya masih ada, bingkai itu ditampilkan sebagai bingkai di sebelahnya, dan di tempat suaranya juga hilang, bingkai itu dihilangkan.</translation>
    </message>
    <message>
        <source>%@ beelden konden niet worden bewaard: waar het geluid ernaast nog over is, wordt het getoond als het beeld ernaast, en waar ook het geluid weg is, is het weggelaten.</source>
        <translation>%@ bingkai tidak dapat dipertahankan: di tempat suara di sebelahnya masih ada, bingkai itu ditampilkan sebagai bingkai di sebelahnya, dan di tempat suaranya juga hilang, bingkai itu dihilangkan.</translation>
    </message>
    <message>
        <source>%@ RAW-opname is niet herbouwd: het eerste deel, dat zegt hoe de camera was ingesteld, is weg. Exporteer de opname samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw.</source>
        <translation>%@ rekaman RAW tidak dibangun ulang: bagian pertamanya, yang menyebut pengaturan kamera, hilang. Ekspor rekaman ini bersama rekaman utuh dari kamera yang sama dengan pengaturan yang sama, atau pilih folder berisi rekaman seperti itu melalui ‘Pilih rekaman utuh dari kamera yang sama…’ di menu di samping disk, lalu ekspor lagi.</translation>
    </message>
    <message>
        <source>%@ RAW-opnamen zijn niet herbouwd: hun eerste deel, dat zegt hoe de camera was ingesteld, is weg. Exporteer ze samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw.</source>
        <translation>%@ rekaman RAW tidak dibangun ulang: bagian pertamanya, yang menyebut pengaturan kamera, hilang. Ekspor rekaman-rekaman ini bersama rekaman utuh dari kamera yang sama dengan pengaturan yang sama, atau pilih folder berisi rekaman seperti itu melalui ‘Pilih rekaman utuh dari kamera yang sama…’ di menu di samping disk, lalu ekspor lagi.</translation>
    </message>
    <message>
        <source>%@ RAW-opname bevat een soort gegevens die Reelkeep nog niet opnieuw kan schrijven (zoals geluid dat in de camera is opgenomen, in de nieuwere indeling van RED) en is niet herbouwd. De kopie is exact.</source>
        <translation>%@ rekaman RAW berisi jenis data yang belum dapat ditulis ulang oleh Reelkeep (seperti suara yang direkam di kamera, dalam format RED yang lebih baru) dan tidak dibangun ulang. Salinannya persis.</translation>
    </message>
    <message>
        <source>%@ RAW-opnamen bevatten een soort gegevens die Reelkeep nog niet opnieuw kan schrijven (zoals geluid dat in de camera is opgenomen, in de nieuwere indeling van RED) en zijn niet herbouwd. De kopieën zijn exact.</source>
        <translation>%@ rekaman RAW berisi jenis data yang belum dapat ditulis ulang oleh Reelkeep (seperti suara yang direkam di kamera, dalam format RED yang lebih baru) dan tidak dibangun ulang. Salinannya persis.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname is op deze computer afgespeeld van het eerste tot het laatste beeld: elk beeld is te zien.</source>
        <translation>%@ rekaman yang dibangun ulang telah diputar di komputer ini dari gambar pertama hingga terakhir: setiap gambar terlihat.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen zijn op deze computer afgespeeld van het eerste tot het laatste beeld: elk beeld is te zien.</source>
        <translation>%@ rekaman yang dibangun ulang telah diputar di komputer ini dari gambar pertama hingga terakhir: setiap gambar terlihat.</translation>
    </message>
    <message>
        <source>%@ herbouwde camera-RAW-opname is niet ter controle afgespeeld: Reelkeep kan geen opnamen van RED, Canon RAW of Nikon RAW afspelen. Open het herbouwde bestand in de software van de cameramaker of in DaVinci Resolve om te zien dat het afspeelt.</source>
        <translation>%@ rekaman RAW kamera yang dibangun ulang tidak diputar untuk pemeriksaan: Reelkeep tidak dapat memutar rekaman RED, Canon RAW, atau Nikon RAW. Buka berkas yang dibangun ulang di perangkat lunak pembuat kamera atau di DaVinci Resolve untuk melihat bahwa berkas itu dapat diputar.</translation>
    </message>
    <message>
        <source>%@ herbouwde camera-RAW-opnamen zijn niet ter controle afgespeeld: Reelkeep kan geen opnamen van RED, Canon RAW of Nikon RAW afspelen. Open elk herbouwd bestand in de software van de cameramaker of in DaVinci Resolve om te zien dat het afspeelt.</source>
        <translation>%@ rekaman RAW kamera yang dibangun ulang tidak diputar untuk pemeriksaan: Reelkeep tidak dapat memutar rekaman RED, Canon RAW, atau Nikon RAW. Buka setiap berkas yang dibangun ulang di perangkat lunak pembuat kamera atau di DaVinci Resolve untuk melihat bahwa berkas itu dapat diputar.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname kon op deze computer niet worden gecontroleerd: de speler van het systeem speelde de opname niet tot het eind af, en niets hier laat zien of dat aan deze computer ligt, die niet elke soort opname afspeelt, of aan het bestand. Bekijk de opname in je montagesoftware.</source>
        <translation>%@ rekaman yang dibangun ulang tidak dapat diperiksa di komputer ini: pemutar sistem tidak memutar rekaman itu sampai akhir, dan tidak ada yang menunjukkan apakah itu karena komputer ini, yang tidak memutar semua jenis rekaman, atau karena berkasnya. Lihat rekaman itu di perangkat lunak penyuntingan Anda.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen konden op deze computer niet worden gecontroleerd: de speler van het systeem speelde ze niet tot het eind af, en niets hier laat zien of dat aan deze computer ligt, die niet elke soort opname afspeelt, of aan de bestanden. Bekijk ze in je montagesoftware.</source>
        <translation>%@ rekaman yang dibangun ulang tidak dapat diperiksa di komputer ini: pemutar sistem tidak memutarnya sampai akhir, dan tidak ada yang menunjukkan apakah itu karena komputer ini, yang tidak memutar semua jenis rekaman, atau karena berkasnya. Lihat rekaman itu di perangkat lunak penyuntingan Anda.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname speelt op deze computer niet tot het eind: %@. Wat ervoor komt, speelt wel. De exacte kopie staat ernaast.</source>
        <translation>%@ rekaman yang dibangun ulang tidak diputar sampai akhir di komputer ini: %@. Bagian sebelumnya dapat diputar. Salinan persisnya ada di sampingnya.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen spelen op deze computer niet tot het eind: %@. Wat ervoor komt, speelt wel. Van elke opname staat de exacte kopie ernaast.</source>
        <translation>%@ rekaman yang dibangun ulang tidak diputar sampai akhir di komputer ini: %@. Bagian sebelumnya dapat diputar. Salinan persis setiap rekaman ada di sampingnya.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen spelen op deze computer niet tot het eind: %@; en nog %@ andere. Wat ervoor komt, speelt wel. Van elke opname staat de exacte kopie ernaast.</source>
        <translation>%@ rekaman yang dibangun ulang tidak diputar sampai akhir di komputer ini: %@; dan %@ lainnya. Bagian sebelumnya dapat diputar. Salinan persis setiap rekaman ada di sampingnya.</translation>
    </message>
    <message>
        <source>%@ opname stond bij het exporteren als herbouwd in de lijst, maar bij het lezen van de kopie is geen heel beeld gevonden, dus is er niets uit herbouwd. De kopie is exact.</source>
        <translation>%@ rekaman tercantum sebagai dibangun ulang dalam daftar saat ekspor, tetapi saat salinannya dibaca tidak ditemukan satu gambar utuh pun, jadi tidak ada yang dibangun ulang darinya. Salinannya persis.</translation>
    </message>
    <message>
        <source>%@ opnamen stonden bij het exporteren als herbouwd in de lijst, maar bij het lezen van de kopieën is geen heel beeld gevonden, dus is er niets uit herbouwd. De kopieën zijn exact.</source>
        <translation>%@ rekaman tercantum sebagai dibangun ulang dalam daftar saat ekspor, tetapi saat salinannya dibaca tidak ditemukan satu gambar utuh pun, jadi tidak ada yang dibangun ulang darinya. Salinannya persis.</translation>
    </message>
    <message>
        <source>%@: de kopie is gemaakt, maar het herbouwen is mislukt: %@</source>
        <translation>%@: salinan sudah dibuat, tetapi pembangunan ulang gagal: %@</translation>
    </message>
    <message>
        <source>%@ stopt na ongeveer %@ van de %@ beelden</source>
        <translation>%@ berhenti setelah sekitar %@ dari %@ gambar</translation>
    </message>
</context>
<context>
    <name>app::OriginalFileExport::ExportError</name>
    <message>
        <source>Het exporteren is gestopt.</source>
        <translation>Ekspor dihentikan.</translation>
    </message>
</context>
<context>
    <name>app::SimplePreviewStatus</name>
    <message>
        <source>In wachtrij</source>
        <translation>Dalam antrean</translation>
    </message>
    <message>
        <source>Catalogus voorbereiden</source>
        <translation>Menyiapkan katalog</translation>
    </message>
    <message>
        <source>Schijf controleren</source>
        <translation>Memeriksa disk</translation>
    </message>
    <message>
        <source>Voorbeeldframes lezen</source>
        <translation>Membaca bingkai pratinjau</translation>
    </message>
    <message>
        <source>Decoderen</source>
        <translation>Mendekode</translation>
    </message>
    <message>
        <source>Voorbeeld beschikbaar</source>
        <translation>Pratinjau tersedia</translation>
    </message>
    <message>
        <source>Gedeeltelijk beschikbaar</source>
        <translation>Tersedia sebagian</translation>
    </message>
    <message>
        <source>Voorbeeld mislukt</source>
        <translation>Pratinjau gagal</translation>
    </message>
    <message>
        <source>Voorbeeld geannuleerd</source>
        <translation>Pratinjau dibatalkan</translation>
    </message>
    <message>
        <source>Voorbeeld stoppen…</source>
        <translation>Menghentikan pratinjau…</translation>
    </message>
    <message>
        <source>Schijfcontrole mislukt</source>
        <translation>Pemeriksaan disk gagal</translation>
    </message>
</context>
<context>
    <name>app::SoftwareUpdate</name>
    <message>
        <source>Reelkeep is bezig. Updates wachten tot de scan, voorbereiding of export klaar is.</source>
        <translation>Reelkeep sedang sibuk. Pembaruan menunggu hingga pemindaian, persiapan, atau ekspor selesai.</translation>
    </message>
</context>
<context>
    <name>app::NetworkUpdaterController</name>
    <message>
        <source>Zoeken naar updates mislukte: de handtekening van het updatebericht klopt niet.</source>
        <translation>Pencarian pembaruan gagal: tanda tangan pemberitahuan pembaruan tidak valid.</translation>
    </message>
    <message>
        <source>Zoeken naar updates mislukte: het updatebericht is onleesbaar.</source>
        <translation>Pencarian pembaruan gagal: pemberitahuan pembaruan tidak dapat dibaca.</translation>
    </message>
</context>
<context>
    <name>app::UpdateDialogs</name>
    <message>
        <source>Software-update</source>
        <translation>Pembaruan Perangkat Lunak</translation>
    </message>
    <message>
        <source>Reelkeep %@ is beschikbaar. Wil je het installatiebestand downloaden?</source>
        <translation>Reelkeep %@ tersedia. Unduh berkas instalasinya?</translation>
    </message>
    <message>
        <source>Downloaden</source>
        <translation>Unduh</translation>
    </message>
    <message>
        <source>Niet nu</source>
        <translation>Nanti saja</translation>
    </message>
    <message>
        <source>Je gebruikt de nieuwste versie van Reelkeep (%@).</source>
        <translation>Anda menggunakan versi terbaru Reelkeep (%@).</translation>
    </message>
    <message>
        <source>De download begint zodra de scan, voorbereiding of export klaar is.</source>
        <translation>Unduhan dimulai segera setelah pemindaian, persiapan, atau ekspor selesai.</translation>
    </message>
    <message>
        <source>%@ staat in %@. Installeer het met het pakketinstallatieprogramma van je systeem.</source>
        <translation>%@ ada di %@. Pasang dengan penginstal paket sistem Anda.</translation>
    </message>
    <message>
        <source>Toon in map</source>
        <translation>Tampilkan di Folder</translation>
    </message>
</context>
<context>
    <name>app::DiskControl</name>
    <message>
        <source>Het systeem heeft uitwerpen niet bevestigd. Laat de schijf aangesloten en probeer opnieuw.</source>
        <translation>Sistem tidak mengonfirmasi pengeluaran. Biarkan disk tetap terhubung dan coba lagi.</translation>
    </message>
</context>
<context>
    <name>app::Following</name>
    <message>
        <source>Opname %@: %@</source>
        <translation>Rekaman %@: %@</translation>
    </message>
</context>
<context>
    <name>app::GroupExtractionFailure</name>
    <message>
        <source>Geannuleerd</source>
        <translation>Dibatalkan</translation>
    </message>
    <message>
        <source>Stoppen is niet bevestigd. De achtergrondopdracht kan nog actief zijn.</source>
        <translation>Penghentian tidak dikonfirmasi. Tugas latar belakang mungkin masih berjalan.</translation>
    </message>
</context>
<context>
    <name>app::SourceBlocksChanged</name>
    <message>
        <source>Een benodigd blok voor deze video is veranderd sinds de scan. Deze video is niet uitgelezen. Je kunt andere video's proberen; de scan blijft bewaard.</source>
        <translation>Blok yang dibutuhkan video ini telah berubah sejak pemindaian. Video ini tidak dibaca. Anda dapat mencoba video lain; pemindaian tetap disimpan.</translation>
    </message>
</context>
<context>
    <name>app::PreviewVideoPlayer</name>
    <message>
        <source>Afspelen</source>
        <translation>Putar</translation>
    </message>
    <message>
        <source>Pauzeren</source>
        <translation>Jeda</translation>
    </message>
</context>
<context>
    <name>app::FragmentMovieSheet</name>
    <message>
        <source>Sluiten</source>
        <translation>Tutup</translation>
    </message>
    <message>
        <source>Preview met watermerk · %@ · de preview speelt zonder geluid</source>
        <translation>Pratinjau dengan tanda air · %@ · pratinjau diputar tanpa suara</translation>
    </message>
    <message>
        <source>Deze preview kan hier niet worden afgespeeld.</source>
        <translation>Pratinjau ini tidak dapat diputar di sini.</translation>
    </message>
    <message>
        <source>De timing van de preview bevestigt de oorspronkelijke opnamesnelheid en volgorde niet.</source>
        <translation>Waktu pratinjau tidak memastikan kecepatan dan urutan rekaman aslinya.</translation>
    </message>
    <message>
        <source>%@. Een ProRes-export past dezelfde reparatie toe; BRAW bewaart de teruggehaalde RAW-beeldgegevens.</source>
        <translation>%@. Ekspor ProRes menerapkan perbaikan yang sama; BRAW menyimpan data gambar RAW yang dipulihkan.</translation>
    </message>
</context>
<context>
    <name>app::SceneAnalysisIO</name>
    <message>
        <source>Mogelijk deel · speelt af op 50 fps · geen geluid</source>
        <translation>Kemungkinan bagian · diputar pada 50 fps · tanpa suara</translation>
    </message>
</context>
<context>
    <name>app::preparation_rules</name>
    <message>
        <source>Opname %@: %@ beelden konden niet worden gelezen.</source>
        <translation>Rekaman %@: %@ bingkai tidak dapat dibaca.</translation>
    </message>
    <message>
        <source>Opname %@: %@ beeld kon niet worden gelezen.</source>
        <translation>Rekaman %@: %@ bingkai tidak dapat dibaca.</translation>
    </message>
</context>
<context>
    <name>app::preparation_texts</name>
    <message>
        <source>Een overzicht van je beelden maken: opname %@, %@ van %@…</source>
        <translation>Membuat ikhtisar rekaman Anda: rekaman %@, %@ dari %@…</translation>
    </message>
    <message>
        <source>Beelden %@–%@ van %@ uit opname %@ lezen…</source>
        <translation>Membaca bingkai %@–%@ dari %@ dari rekaman %@…</translation>
    </message>
    <message>
        <source>Opname %@ wordt voorbereid: beeld %@ van %@…</source>
        <translation>Menyiapkan rekaman %@: bingkai %@ dari %@…</translation>
    </message>
    <message>
        <source>Opname %@ wordt voorbereid…</source>
        <translation>Menyiapkan rekaman %@…</translation>
    </message>
    <message>
        <source>De beelden van opname %@ worden gecontroleerd op schade en scènewissels…</source>
        <translation>Memeriksa bingkai rekaman %@ untuk kerusakan dan pergantian adegan…</translation>
    </message>
    <message>
        <source>Preview %@ van %@ voor opname %@ maken…</source>
        <translation>Membuat pratinjau %@ dari %@ untuk rekaman %@…</translation>
    </message>
    <message>
        <source>Deze opname heeft ongeveer %@ GB vrije ruimte nodig om voor te bereiden. Maak ruimte vrij op de werkschijven en ga verder; je scan en bewaarde beelden blijven bewaard.</source>
        <translation>Rekaman ini memerlukan sekitar %@ GB ruang kosong untuk disiapkan. Kosongkan ruang di disk kerja lalu lanjutkan; pemindaian dan gambar yang tersimpan tetap disimpan.</translation>
    </message>
</context>
<context>
    <name>app::FrameSampleStrip</name>
    <message>
        <source>%@ beelden uit deze opname, verspreid over haar lengte. Het exporteren bouwt de hele opname op.</source>
        <translation>%@ gambar dari rekaman ini, tersebar di sepanjang durasinya. Ekspor membangun ulang seluruh rekaman.</translation>
    </message>
    <message>
        <source>%@ beelden uit dit bestand, verspreid over zijn lengte. Terugbrengen kopieert het hele bestand.</source>
        <translation>%@ gambar dari berkas ini, tersebar di sepanjang isinya. Pemulihan menyalin seluruh berkas.</translation>
    </message>
</context>
<context>
    <name>app::FrameSamples::LoadFailure</name>
    <message>
        <source>Geannuleerd</source>
        <translation>Dibatalkan</translation>
    </message>
</context>
<context>
    <name>app::FrameSamples::NothingToShow</name>
    <message>
        <source>Van deze opname kan Reelkeep vooraf geen beelden tonen.</source>
        <translation>Reelkeep tidak dapat menampilkan gambar dari rekaman ini sebelumnya.</translation>
    </message>
</context>
<context>
    <name>app::reference_guidance</name>
    <message>
        <source>Op je schijf zoeken naar hele clips in de ontbrekende formaten…</source>
        <translation>Mencari klip utuh dalam format yang hilang di disk kamu…</translation>
    </message>
    <message>
        <source>Op je schijf zoeken naar hele clips om het geluid van deze opnamen van te leren…</source>
        <translation>Mencari klip utuh di disk kamu untuk mempelajari suara rekaman ini…</translation>
    </message>
    <message>
        <source>Een lange clip (%@) van je schijf kopiëren om er het formaat van te leren. Dit kan een paar minuten duren…</source>
        <translation>Menyalin klip panjang (%@) dari disk kamu untuk mempelajari formatnya. Ini bisa memakan waktu beberapa menit…</translation>
    </message>
    <message>
        <source>Voor %@ × %@ is een passend referentieprofiel nodig. Kies een referentiemap om verder te gaan.</source>
        <translation>%@ × %@ memerlukan profil referensi yang cocok. Pilih folder referensi untuk melanjutkan.</translation>
    </message>
    <message>
        <source>Je schijf heeft geen hele clip die is opgenomen in %@ × %@, en die heeft deze opname nodig om te worden gelezen. Heb je een clip van dezelfde camera in dat formaat, kies dan de map ervan om verder te gaan.</source>
        <translation>Disk kamu tidak punya klip utuh yang direkam dalam %@ × %@, dan rekaman ini memerlukannya agar bisa dibaca. Jika kamu punya klip dari kamera yang sama dalam format itu, pilih foldernya untuk melanjutkan.</translation>
    </message>
    <message>
        <source>Je schijf heeft hele clips, maar alleen lange, en deze computer heeft te weinig vrije ruimte om er een te kopiëren en er het formaat van te leren: op de systeemschijf is even %@ nodig en er is %@ vrij. Maak daar ruimte vrij en ga verder. Of kies, als je een korte clip van dezelfde camera in %@ × %@ hebt, de map ervan om verder te gaan.</source>
        <translation>Disk kamu punya klip utuh, tetapi hanya yang panjang, dan komputer ini punya terlalu sedikit ruang kosong untuk menyalin satu dan mempelajari formatnya: disk sistem sebentar memerlukan %@ dan yang kosong %@. Kosongkan ruang di sana lalu lanjutkan. Atau, jika kamu punya klip pendek dari kamera yang sama dalam %@ × %@, pilih foldernya untuk melanjutkan.</translation>
    </message>
    <message>
        <source>Een paar seconden die je nu met dezelfde camera opneemt, in de resolutie van de verloren opname, zijn genoeg.</source>
        <translation>Beberapa detik yang kamu rekam sekarang dengan kamera yang sama, dalam resolusi rekaman yang hilang, sudah cukup.</translation>
    </message>
</context>
<context>
    <name>app::RecordingOverview</name>
    <message>
        <source>De voorbeeldbeelden van deze opname konden niet worden geopend.</source>
        <translation>Gambar contoh rekaman ini tidak dapat dibuka.</translation>
    </message>
    <message>
        <source>Elk voorbeeldbeeld van deze opname ligt in een deel van de schijf dat na het zoeken is veranderd.</source>
        <translation>Setiap gambar contoh rekaman ini berada di bagian disk yang berubah setelah pencarian.</translation>
    </message>
</context>
<context>
    <name>app::SampleStrip</name>
    <message>
        <source>Nog geen voorbeeldbeelden</source>
        <translation>Belum ada gambar contoh</translation>
    </message>
    <message>
        <source>%@ voorbeeldbeeld van opname %@</source>
        <translation>%@ gambar contoh dari rekaman %@</translation>
    </message>
    <message>
        <source>%@ voorbeeldbeelden van opname %@</source>
        <translation>%@ gambar contoh dari rekaman %@</translation>
    </message>
</context>
<context>
    <name>app::AboutView</name>
    <message>
        <source>Camerabeelden terugvinden, bekijken en veilig herstellen. De bron blijft alleen-lezen; uitvoer wordt als nieuw bestand op een andere schijf opgeslagen.</source>
        <translation>Temukan, lihat, dan pulihkan rekaman kamera dengan aman. Sumber tetap hanya-baca; hasil disimpan sebagai berkas baru di disk lain.</translation>
    </message>
    <message>
        <source>Versie %@ · build %@</source>
        <translation>Versi %@ · build %@</translation>
    </message>
    <message>
        <source>Technische versiegegevens</source>
        <translation>Rincian teknis versi</translation>
    </message>
    <message>
        <source>Niet geladen</source>
        <translation>Belum dimuat</translation>
    </message>
    <message>
        <source>Versie</source>
        <translation>Versi</translation>
    </message>
    <message>
        <source>Build</source>
        <translation>Nomor build</translation>
    </message>
    <message>
        <source>Engine SHA-256</source>
        <translation>SHA-256 mesin</translation>
    </message>
    <message>
        <source>SDK-helper SHA-256</source>
        <translation>SHA-256 pembantu SDK</translation>
    </message>
    <message>
        <source>Engine-herkomst</source>
        <translation>Asal mesin</translation>
    </message>
    <message>
        <source>Open-sourcelicenties</source>
        <translation>Lisensi sumber terbuka</translation>
    </message>
</context>
<context>
    <name>app::HelpView</name>
    <message>
        <source>Reelkeep Help</source>
        <translation>Bantuan Reelkeep</translation>
    </message>
    <message>
        <source>Je schijf blijft zoals hij is</source>
        <translation>Disk Anda tetap seperti semula</translation>
    </message>
    <message>
        <source>Wat je herstelt wordt als nieuw bestand naar een andere schijf geschreven. Bestaande bestanden worden nooit overschreven.</source>
        <translation>Yang Anda pulihkan ditulis sebagai berkas baru ke disk lain. Berkas yang sudah ada tidak pernah ditimpa.</translation>
    </message>
    <message>
        <source>Gebruik de schijf niet meer tot je klaar bent: alles wat erop wordt geschreven kan beeld overschrijven dat er nu nog staat.</source>
        <translation>Jangan gunakan disk itu sampai Anda selesai: apa pun yang ditulis ke sana dapat menimpa rekaman yang masih ada.</translation>
    </message>
    <message>
        <source>De eerste keer</source>
        <translation>Pertama kali</translation>
    </message>
    <message>
        <source>Zo werkt het</source>
        <translation>Cara kerjanya</translation>
    </message>
    <message>
        <source>Kies de schijf waarop je beelden stonden en laat Reelkeep zoeken. Het leest de hele schijf één keer; bij een grote schijf duurt dat uren. Je kunt stoppen en later verdergaan.</source>
        <translation>Pilih disk tempat rekaman Anda berada dan biarkan Reelkeep mencari. Reelkeep membaca seluruh disk sekali; pada disk besar itu memakan waktu berjam-jam. Anda bisa berhenti dan melanjutkan nanti.</translation>
    </message>
    <message>
        <source>Je ziet één lijst met wat terug kan: bestanden die nog heel zijn, en opnamen die beeld voor beeld worden herbouwd. Waar dat kan, bekijk je ze eerst.</source>
        <translation>Anda melihat satu daftar berisi yang bisa kembali: berkas yang masih utuh, dan rekaman yang dibangun ulang bingkai demi bingkai. Bila memungkinkan, Anda melihatnya dulu.</translation>
    </message>
    <message>
        <source>Kies wat je wilt en haal het terug, naar een andere schijf met genoeg vrije ruimte. Nooit naar de schijf waarvan je herstelt.</source>
        <translation>Pilih yang Anda inginkan dan ambil kembali, ke disk lain dengan ruang kosong yang cukup. Jangan pernah ke disk yang Anda pulihkan.</translation>
    </message>
    <message>
        <source>Speel daarna af wat belangrijk is, van begin tot eind.</source>
        <translation>Lalu putar yang penting, dari awal sampai akhir.</translation>
    </message>
    <message>
        <source>Wat een resultaat betekent</source>
        <translation>Arti sebuah hasil</translation>
    </message>
    <message>
        <source>Gevonden: de scan herkent beeld op de schijf. Het is daarmee nog niet hersteld.</source>
        <translation>Ditemukan: pemindaian mengenali rekaman di disk. Itu belum berarti sudah dipulihkan.</translation>
    </message>
    <message>
        <source>Preview: beelden ervan zijn gedecodeerd en je kunt ze bekijken. Andere beelden kunnen nog ontbreken of beschadigd zijn.</source>
        <translation>Pratinjau: bingkainya sudah didekode dan dapat Anda lihat. Bingkai lain mungkin masih hilang atau rusak.</translation>
    </message>
    <message>
        <source>Teruggehaald: er is een nieuw bestand geschreven en gecontroleerd. Dat bewijst niet dat elk beeld afspeelt; speel belangrijke opnamen daarom helemaal af.</source>
        <translation>Dipulihkan: berkas baru telah ditulis dan diperiksa. Itu tidak membuktikan setiap bingkai dapat diputar; karena itu putar rekaman penting sampai habis.</translation>
    </message>
    <message>
        <source>Formaten en grenzen</source>
        <translation>Format dan batasan</translation>
    </message>
    <message>
        <source>Bestanden die nog heel zijn, komen terug zoals ze waren: in hun eigen formaat, met geluid en mappen, zonder omzetten.</source>
        <translation>Berkas yang masih utuh kembali seperti semula: dalam formatnya sendiri, dengan suara dan folder, tanpa konversi.</translation>
    </message>
    <message>
        <source>Beschadigde opnamen worden beeld voor beeld herbouwd: Blackmagic RAW, ProRes, H.264, H.265, MPEG-2, RED, Canon RAW en Nikon RAW. Een herbouwde opname komt naast een exacte kopie van wat er op de schijf stond. Blackmagic RAW komt terug in stukken, zonder de stukken die te zwaar beschadigd zijn.</source>
        <translation>Rekaman yang rusak dibangun ulang bingkai demi bingkai: Blackmagic RAW, ProRes, H.264, H.265, MPEG-2, RED, Canon RAW, dan Nikon RAW. Rekaman yang dibangun ulang disertai salinan persis dari isi disk. Blackmagic RAW kembali dalam potongan, tanpa potongan yang terlalu rusak.</translation>
    </message>
    <message>
        <source>Geluid komt mee waar het nog op de schijf staat. Beeld dat ontbreekt, wordt opgevuld met het beeld ervoor of weggelaten; het resultaat zegt wat er is gebeurd.</source>
        <translation>Suara ikut kembali jika masih ada di disk. Bingkai yang hilang diisi dengan bingkai sebelumnya atau dihilangkan; hasilnya menjelaskan apa yang terjadi.</translation>
    </message>
    <message>
        <source>Mist een opname het deel dat zegt hoe de camera was ingesteld, dan is een hele opname van dezelfde camera met dezelfde instellingen nodig. Staat die niet op de schijf, kies dan een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf.</source>
        <translation>Jika sebuah rekaman kehilangan bagian yang menyatakan pengaturan kamera, diperlukan rekaman utuh dari kamera yang sama dengan pengaturan yang sama. Jika tidak ada di disk, pilih folder berisi rekaman seperti itu melalui ‘Pilih rekaman utuh dari kamera yang sama…’ di menu di samping disk.</translation>
    </message>
    <message>
        <source>Alleen voor Blackmagic RAW is de gratis software Blackmagic RAW van Blackmagic Design nodig, versie %@. Reelkeep zegt het als een schijf zulke opnamen heeft en de software ontbreekt.</source>
        <translation>Hanya Blackmagic RAW yang memerlukan perangkat lunak gratis Blackmagic RAW dari Blackmagic Design, versi %@. Reelkeep memberi tahu jika sebuah disk berisi rekaman seperti itu dan perangkat lunaknya tidak ada.</translation>
    </message>
    <message>
        <source>Beeld dat is overschreven is weg. Geen enkel programma haalt dat terug. Daarom zie je eerst wat er is gevonden.</source>
        <translation>Rekaman yang sudah ditimpa hilang. Tidak ada program yang bisa mengembalikannya. Karena itu Anda lebih dulu melihat apa yang ditemukan.</translation>
    </message>
    <message>
        <source>Nieuwe versies installeer je vanuit het programma. Tijdens een scan, voorbereiding of export wordt niets gezocht of geïnstalleerd.</source>
        <translation>Versi baru Anda pasang dari dalam program. Selama pemindaian, persiapan, atau ekspor, tidak ada yang dicari atau dipasang.</translation>
    </message>
    <message>
        <source>Verwijderen en bijwerken</source>
        <translation>Menghapus dan memperbarui</translation>
    </message>
    <message>
        <source>Installeer Reelkeep als beheerder in %@ en open het daar. Staat het ergens anders, dan biedt het aan zichzelf daarheen te kopiëren.</source>
        <translation>Pasang Reelkeep sebagai administrator di %@ dan buka dari sana. Jika berada di tempat lain, Reelkeep menawarkan untuk menyalin dirinya ke sana.</translation>
    </message>
    <message>
        <source>Linux kent geen toestemming per programma om schijven te lezen: de systeemhelper leest ze als root. Heeft een beheerder zijn dienst in systemd van schijven afgeschermd, dan wijst Reelkeep je de weg.</source>
        <translation>Linux tidak mengenal izin per program untuk membaca disk: pembantu sistem membacanya sebagai root. Jika administrator memisahkan layanannya dari disk di systemd, Reelkeep menunjukkan caranya.</translation>
    </message>
    <message>
        <source>Onder Instellingen verwijder je Reelkeep van deze computer, met de systeemhelper en de opgeslagen scans. Je geëxporteerde bestanden en je werkmap blijven staan.</source>
        <translation>Di Pengaturan Anda menghapus Reelkeep dari komputer ini, beserta pembantu sistem dan pindaian yang tersimpan. Berkas yang Anda ekspor dan folder kerja Anda tetap ada.</translation>
    </message>
    <message>
        <source>Reelkeep leest de schijf waarvan je herstelt en verandert er niets aan. Een schijf die het beschermt wordt alleen-lezen geopend, zodat ook Linux er niets op schrijft.</source>
        <translation>Reelkeep membaca disk yang Anda pulihkan dan tidak mengubah apa pun di dalamnya. Disk yang dilindunginya dibuka hanya-baca, sehingga Linux pun tidak menulis apa pun ke dalamnya.</translation>
    </message>
    <message>
        <source>Reelkeep registreert een systeemhelper bij systemd, die je schijf alleen-lezen opent. pkexec vraagt daarvoor om het wachtwoord van een beheerder. Ontbreekt pkexec, dan toont Reelkeep het commando dat een beheerder als root in een terminal uitvoert.</source>
        <translation>Reelkeep mendaftarkan pembantu sistem ke systemd yang membuka disk Anda hanya-baca. Untuk itu pkexec meminta kata sandi administrator. Jika pkexec tidak ada, Reelkeep menampilkan perintah yang dijalankan administrator sebagai root di terminal.</translation>
    </message>
    <message>
        <source>Sluit je schijf pas aan als Reelkeep zegt dat het kan. Dan opent het hem alleen-lezen, zodat Linux er niets op schrijft.</source>
        <translation>Sambungkan disk Anda hanya jika Reelkeep mengatakan sudah boleh. Saat itu Reelkeep membukanya hanya-baca, sehingga Linux tidak menulis apa pun ke dalamnya.</translation>
    </message>
    <message>
        <source>Ben je klaar, kies dan ‘Schijf veilig uitwerpen’. Reelkeep werpt de schijf uit met udisks2 (udisksctl, uit het pakket udisks2), namens jou en zonder wachtwoord; daarna kun je hem loskoppelen.</source>
        <translation>Setelah selesai, pilih ‘Keluarkan disk dengan aman’. Reelkeep mengeluarkan disk dengan udisks2 (udisksctl, dari paket udisks2), atas namamu dan tanpa kata sandi; setelah itu kamu bisa mencabutnya.</translation>
    </message>
</context>
<context>
    <name>app::SettingsView</name>
    <message>
        <source>Werkmap</source>
        <translation>Folder kerja</translation>
    </message>
    <message>
        <source>Kies werkmap…</source>
        <translation>Pilih folder kerja…</translation>
    </message>
    <message>
        <source>Reelkeep bewaart zijn werkbestanden en herstelresultaten onder deze map. Aan de schijf waarvan je herstelt verandert niets.</source>
        <translation>Reelkeep menyimpan berkas kerja dan hasil pemulihannya di folder ini. Tidak ada yang berubah pada disk yang Anda pulihkan.</translation>
    </message>
    <message>
        <source>Systeemhelper</source>
        <translation>Pembantu sistem</translation>
    </message>
    <message>
        <source>Registreer systeemhelper</source>
        <translation>Daftarkan pembantu sistem</translation>
    </message>
    <message>
        <source>Deze build staat geen helperregistratie toe.</source>
        <translation>Build ini tidak mengizinkan pendaftaran pembantu.</translation>
    </message>
    <message>
        <source>Toon in bestandsbeheer</source>
        <translation>Tampilkan di pengelola berkas</translation>
    </message>
    <message>
        <source>Zet systeemhelper aan</source>
        <translation>Aktifkan pembantu sistem</translation>
    </message>
    <message>
        <source>Open werkmap</source>
        <translation>Buka folder kerja</translation>
    </message>
</context>
<context>
    <name>app::braw_export_texts</name>
    <message>
        <source>Bereid deze beelden opnieuw voor voordat je BRAW exporteert. De bewaarde keuze moet exact tegen de bronbeelden worden gecontroleerd.</source>
        <translation>Siapkan ulang rekaman ini sebelum Anda mengekspor BRAW. Pilihan yang disimpan harus diperiksa persis dengan frame sumber.</translation>
    </message>
    <message>
        <source>Er is niet genoeg vrije ruimte voor de BRAW-export. Maak ruimte vrij of kies een andere bestemming en probeer het opnieuw.</source>
        <translation>Ruang kosong tidak cukup untuk ekspor BRAW. Kosongkan ruang atau pilih tujuan lain lalu coba lagi.</translation>
    </message>
    <message>
        <source>Sommige teruggehaalde RAW-beelden kunnen niet worden gelezen. Deze BRAW-export is niet opgeslagen. Probeer de gerepareerde ProRes-export.</source>
        <translation>Beberapa frame RAW yang dipulihkan tidak dapat dibaca. Ekspor BRAW ini tidak disimpan. Coba ekspor ProRes yang diperbaiki.</translation>
    </message>
    <message>
        <source>BRAW-deel %@ van %@ lezen: beeld %@ van %@…</source>
        <translation>Membaca bagian BRAW %@ dari %@: frame %@ dari %@…</translation>
    </message>
    <message>
        <source>BRAW-deel %@ van %@ controleren: beeld %@ van %@…</source>
        <translation>Memeriksa bagian BRAW %@ dari %@: frame %@ dari %@…</translation>
    </message>
</context>
<context>
    <name>app::SimplePreviewGallery</name>
    <message>
        <source>Beeld %@</source>
        <translation>Bingkai %@</translation>
    </message>
    <message>
        <source>Steekproef %@ van %@</source>
        <translation>Sampel %@ dari %@</translation>
    </message>
    <message>
        <source>Video %@</source>
        <translation>Berkas video %@</translation>
    </message>
    <message>
        <source>Sluiten</source>
        <translation>Tutup</translation>
    </message>
    <message>
        <source>Voorbeeld laden…</source>
        <translation>Memuat pratinjau…</translation>
    </message>
    <message>
        <source>Maak voorbeeld</source>
        <translation>Buat pratinjau</translation>
    </message>
    <message>
        <source>Klein voorbeeldfilmpje met watermerk</source>
        <translation>Film pratinjau kecil dengan tanda air</translation>
    </message>
    <message>
        <source>Een reeks gevonden steekproeven; dit is geen doorlopend herstelde video.</source>
        <translation>Serangkaian sampel yang ditemukan; ini bukan video yang dipulihkan secara berkesinambungan.</translation>
    </message>
    <message>
        <source>Vorig beeld</source>
        <translation>Bingkai sebelumnya</translation>
    </message>
    <message>
        <source>Volgend beeld</source>
        <translation>Bingkai berikutnya</translation>
    </message>
    <message>
        <source>Deze beelden zijn steekproeven, geen volledige afspeelcontrole.</source>
        <translation>Bingkai ini adalah sampel, bukan pemeriksaan pemutaran lengkap.</translation>
    </message>
    <message>
        <source>Alleen beeld · geen audio</source>
        <translation>Hanya gambar · tanpa audio</translation>
    </message>
    <message>
        <source>Geen voorbeeld beschikbaar.</source>
        <translation>Tidak ada pratinjau.</translation>
    </message>
    <message>
        <source>%@ van %@ steekproeven beschikbaar</source>
        <translation>%@ dari %@ sampel tersedia</translation>
    </message>
</context>
<context>
    <name>app::CopiedCategory</name>
    <message>
        <source>Alles</source>
        <translation>Semua</translation>
    </message>
    <message>
        <source>Geen</source>
        <translation>Tidak ada</translation>
    </message>
    <message>
        <source>%@ bestand</source>
        <translation>%@ berkas</translation>
    </message>
    <message>
        <source>%@ bestanden</source>
        <translation>%@ berkas</translation>
    </message>
    <message>
        <source>%@ gekozen</source>
        <translation>%@ dipilih</translation>
    </message>
</context>
<context>
    <name>app::CopiedGroup</name>
    <message>
        <source>Teruggekopieerd zoals ze waren</source>
        <translation>Disalin kembali apa adanya</translation>
    </message>
    <message>
        <source>Hele bestanden in hun eigen formaat, met hun geluid en mappen. Zonder limiet.</source>
        <translation>Berkas utuh dalam formatnya sendiri, dengan suara dan foldernya. Tanpa batas.</translation>
    </message>
    <message>
        <source>%@ opname kon niet worden beoordeeld in de tijd die de lijst neemt. Ze wordt teruggekopieerd zoals ze is: of ze opent, is niet bekend, en als ze beschadigd is, wordt ze niet herbouwd.</source>
        <translation>%@ rekaman tidak dapat dinilai dalam waktu yang dibutuhkan daftar. Rekaman disalin apa adanya: belum diketahui apakah bisa dibuka, dan jika rusak, tidak dibangun ulang.</translation>
    </message>
    <message>
        <source>%@ opnamen konden niet worden beoordeeld in de tijd die de lijst neemt. Ze worden teruggekopieerd zoals ze zijn: of ze openen, is niet bekend, en een beschadigde ertussen wordt niet herbouwd.</source>
        <translation>%@ rekaman tidak dapat dinilai dalam waktu yang dibutuhkan daftar. Rekaman disalin apa adanya: belum diketahui apakah bisa dibuka, dan yang rusak di antaranya tidak dibangun ulang.</translation>
    </message>
</context>
<context>
    <name>app::FindingsListModel</name>
    <message>
        <source>Toon meer</source>
        <translation>Tampilkan lagi</translation>
    </message>
    <message>
        <source>Selecteer bestand %@</source>
        <translation>Pilih berkas %@</translation>
    </message>
</context>
<context>
    <name>app::GroupHeader</name>
    <message>
        <source>Alles</source>
        <translation>Semua</translation>
    </message>
    <message>
        <source>Geen</source>
        <translation>Tidak ada</translation>
    </message>
    <message>
        <source>%@ van %@ gekozen</source>
        <translation>%@ dari %@ dipilih</translation>
    </message>
</context>
<context>
    <name>app::RecoveryBar</name>
    <message>
        <source>Opslaan in</source>
        <translation>Simpan di</translation>
    </message>
    <message>
        <source>Kies…</source>
        <translation>Pilih…</translation>
    </message>
    <message>
        <source>Nog niets om te kiezen. Wat de zoektocht vindt, kun je hier kiezen.</source>
        <translation>Belum ada yang bisa dipilih. Apa yang ditemukan pencarian bisa kamu pilih di sini.</translation>
    </message>
    <message>
        <source>Kies wat je wilt terughalen.</source>
        <translation>Pilih apa yang ingin kamu ambil kembali.</translation>
    </message>
    <message>
        <source>%@ bestand om terug te kopiëren · %@</source>
        <translation>%@ berkas untuk disalin kembali · %@</translation>
    </message>
    <message>
        <source>%@ bestanden om terug te kopiëren · %@</source>
        <translation>%@ berkas untuk disalin kembali · %@</translation>
    </message>
    <message>
        <source>%@ opname om te herbouwen · %@ aan beeld</source>
        <translation>%@ rekaman untuk dibangun ulang · %@ gambar</translation>
    </message>
    <message>
        <source>%@ opnamen om te herbouwen · %@ aan beeld</source>
        <translation>%@ rekaman untuk dibangun ulang · %@ gambar</translation>
    </message>
    <message>
        <source>Een map op een andere schijf</source>
        <translation>Folder di disk lain</translation>
    </message>
    <message>
        <source>Terughalen…</source>
        <translation>Ambil kembali…</translation>
    </message>
    <message>
        <source>%@ onderdeel terughalen…</source>
        <translation>Ambil kembali %@ item…</translation>
    </message>
    <message>
        <source>%@ onderdelen terughalen…</source>
        <translation>Ambil kembali %@ item…</translation>
    </message>
</context>
<context>
    <name>app::fragment_export_texts</name>
    <message>
        <source>Kies een map op een andere schijf voor je delen</source>
        <translation>Pilih folder di disk lain untuk potongan Anda</translation>
    </message>
    <message>
        <source>Blackmagic RAW herbouwen: %@ van %@…</source>
        <translation>Membangun ulang Blackmagic RAW: %@ dari %@…</translation>
    </message>
    <message>
        <source>%@ Blackmagic RAW-opname is herbouwd en zonder watermerk bewaard.</source>
        <translation>%@ rekaman Blackmagic RAW telah dibangun ulang dan disimpan tanpa tanda air.</translation>
    </message>
    <message>
        <source>%@ Blackmagic RAW-opnamen zijn herbouwd en zonder watermerk bewaard.</source>
        <translation>%@ rekaman Blackmagic RAW telah dibangun ulang dan disimpan tanpa tanda air.</translation>
    </message>
    <message>
        <source>Alleen beeld: een ProRes-kopie bevat geen geluid.</source>
        <translation>Hanya gambar: salinan ProRes tidak berisi suara.</translation>
    </message>
    <message>
        <source>Het herbouwen van Blackmagic RAW is gestopt. Wat klaar was, blijft bewaard.</source>
        <translation>Pembangunan ulang Blackmagic RAW dihentikan. Yang sudah selesai tetap disimpan.</translation>
    </message>
    <message>
        <source>Het herbouwen van Blackmagic RAW is mislukt: %@. Wat klaar was, blijft bewaard.</source>
        <translation>Pembangunan ulang Blackmagic RAW gagal: %@. Yang sudah selesai tetap disimpan.</translation>
    </message>
    <message>
        <source>Het referentieprofiel van deze preview is niet beschikbaar. Kies dezelfde referentiemap en probeer het opnieuw.</source>
        <translation>Profil referensi pratinjau ini tidak tersedia. Pilih folder referensi yang sama dan coba lagi.</translation>
    </message>
</context>
<context>
    <name>app::movie_picture_texts</name>
    <message>
        <source>Blackmagic RAW herbouwen: %@ van %@, beeld %@ van %@…</source>
        <translation>Membangun ulang Blackmagic RAW: %@ dari %@, gambar %@ dari %@…</translation>
    </message>
</context>
<context>
    <name>app::PhysicalDeviceSelectionView</name>
    <message>
        <source>Gevonden schijf</source>
        <translation>Disk ditemukan</translation>
    </message>
    <message>
        <source>Geen externe schijf gevonden</source>
        <translation>Tidak ada disk eksternal</translation>
    </message>
    <message>
        <source>Sluit de schijf aan en kies Vernieuw.</source>
        <translation>Sambungkan disk lalu pilih Segarkan.</translation>
    </message>
    <message>
        <source>Veilige systeemtoegang is klaar</source>
        <translation>Akses sistem yang aman sudah siap</translation>
    </message>
    <message>
        <source>Geef toestemming</source>
        <translation>Beri izin</translation>
    </message>
    <message>
        <source>Systeemtoegang wordt automatisch voorbereid</source>
        <translation>Akses sistem sedang disiapkan otomatis</translation>
    </message>
    <message>
        <source>Met Start veilige scan wordt de schijf automatisch gecontroleerd, tijdelijk ontkoppeld en uitsluitend read-only gelezen. De bron wordt nooit gewijzigd.</source>
        <translation>Dengan Mulai pindaian aman, disk diperiksa otomatis, dilepas sementara, dan hanya dibaca dalam mode baca-saja. Sumber tidak pernah diubah.</translation>
    </message>
    <message>
        <source>Fysieke scanjobs</source>
        <translation>Tugas pindaian fisik</translation>
    </message>
    <message>
        <source>Vernieuw</source>
        <translation>Segarkan</translation>
    </message>
    <message>
        <source>Kies de schijf die je wilt scannen.</source>
        <translation>Pilih disk yang ingin dipindai.</translation>
    </message>
    <message>
        <source>Eenmalig het wachtwoord van een beheerder is nodig (pkexec)</source>
        <translation>Kata sandi administrator diperlukan sekali (pkexec)</translation>
    </message>
</context>
<context>
    <name>app::PhysicalExtractionCard</name>
    <message>
        <source>Toon bewijs</source>
        <translation>Tampilkan bukti</translation>
    </message>
    <message>
        <source>Maak BRAW + preview</source>
        <translation>Buat BRAW + pratinjau</translation>
    </message>
    <message>
        <source>Video-only BRAW opgebouwd</source>
        <translation>BRAW khusus video dibuat</translation>
    </message>
    <message>
        <source>Toon herstelde BRAW</source>
        <translation>Tampilkan BRAW yang dipulihkan</translation>
    </message>
    <message>
        <source>Toon previewbestanden</source>
        <translation>Tampilkan file pratinjau</translation>
    </message>
    <message>
        <source>Groep #%@ · %@</source>
        <translation>Grup #%@ · %@</translation>
    </message>
    <message>
        <source>%@ frames · %@ · %@</source>
        <translation>%@ frame · %@ · %@</translation>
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
        <translation>Grup #%@ · %@ × %@</translation>
    </message>
    <message>
        <source>%@ frames · %@ · %@</source>
        <translation>%@ frame · %@ · %@</translation>
    </message>
    <message>
        <source>Kies</source>
        <translation>Pilih</translation>
    </message>
    <message>
        <source>Gekozen</source>
        <translation>Dipilih</translation>
    </message>
    <message>
        <source>Gevonden videogroepen</source>
        <translation>Grup video ditemukan</translation>
    </message>
</context>
<context>
    <name>app::PhysicalScanJobView</name>
    <message>
        <source>Gelezen in deze doorgang</source>
        <translation>Dibaca pada putaran ini</translation>
    </message>
    <message>
        <source>Alleen de 128 grootste groepen worden in deze eerste GUI-laag getoond.</source>
        <translation>Hanya 128 grup terbesar yang ditampilkan di tampilan pertama ini.</translation>
    </message>
    <message>
        <source>Exact framebewijs; nog niet afspeelbaar</source>
        <translation>Bukti frame yang persis; belum bisa diputar</translation>
    </message>
    <message>
        <source>Extracties</source>
        <translation>Ekstraksi</translation>
    </message>
    <message>
        <source>Annuleer</source>
        <translation>Batal</translation>
    </message>
    <message>
        <source>Hervat vanaf checkpoint</source>
        <translation>Lanjutkan dari checkpoint</translation>
    </message>
    <message>
        <source>Checkpoint bewaard</source>
        <translation>Checkpoint disimpan</translation>
    </message>
    <message>
        <source>Scan %@</source>
        <translation>Pindaian %@</translation>
    </message>
    <message>
        <source>%@ geldige frames · %@ afgewezen · %@ fysieke groepen</source>
        <translation>%@ frame valid · %@ ditolak · %@ grup fisik</translation>
    </message>
    <message>
        <source>Gevonden video’s (%@)</source>
        <translation>Video ditemukan (%@)</translation>
    </message>
    <message>
        <source>Extraheer groep #%@ veilig</source>
        <translation>Ekstrak grup #%@ dengan aman</translation>
    </message>
</context>
<context>
    <name>app::PreviewPictureArea</name>
    <message>
        <source>Previewbeeld ontbreekt</source>
        <translation>Gambar pratinjau tidak ada</translation>
    </message>
    <message>
        <source>%@ / %@</source>
        <translation>%@ / %@</translation>
    </message>
    <message>
        <source>Watermerkpreview beeld %@ van %@</source>
        <translation>Pratinjau bertanda air, gambar %@ dari %@</translation>
    </message>
</context>
<context>
    <name>app::WatermarkedPreviewPlayer</name>
    <message>
        <source>Watermerkpreview</source>
        <translation>Pratinjau bertanda air</translation>
    </message>
    <message>
        <source>%@ beelden · zonder audio</source>
        <translation>%@ gambar · tanpa audio</translation>
    </message>
    <message>
        <source>Dit is een verspreide, afgeleide preview. Het watermerk is permanent in ieder beeld gebrand; audio en niet-getoonde frames zijn niet beoordeeld.</source>
        <translation>Ini adalah pratinjau turunan yang tersebar. Tanda air tertanam permanen di setiap gambar; audio dan frame yang tidak ditampilkan belum dinilai.</translation>
    </message>
</context>
<context>
    <name>app::SearchStepRow</name>
    <message>
        <source>gestopt</source>
        <translation>berhenti</translation>
    </message>
    <message>
        <source>bezig</source>
        <translation>sedang berjalan</translation>
    </message>
    <message>
        <source>wacht</source>
        <translation>menunggu</translation>
    </message>
    <message>
        <source>klaar</source>
        <translation>selesai</translation>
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
        <translation>Komputer Anda berjalan dengan baterai. Sambungkan pengisi daya dan biarkan layar terbuka: jika layar ditutup, pekerjaan dijeda sampai komputer bangun lagi.</translation>
    </message>
</context>
<context>
    <name>app::SearchProgressCard</name>
    <message>
        <source>Deze schijf wordt doorzocht</source>
        <translation>Disk ini sedang dicari</translation>
    </message>
    <message>
        <source>Wat er gevonden wordt, komt in de lijst hieronder. Je kunt al bestanden terughalen terwijl er gezocht wordt.</source>
        <translation>Yang ditemukan muncul di daftar di bawah. Anda sudah bisa memulihkan file selagi pencarian berjalan.</translation>
    </message>
    <message>
        <source>Stop voorlopig</source>
        <translation>Hentikan untuk sementara</translation>
    </message>
    <message>
        <source>Het zoeken stopte voordat de hele schijf was gelezen</source>
        <translation>Pencarian berhenti sebelum seluruh disk dibaca</translation>
    </message>
    <message>
        <source>Probeer het opnieuw</source>
        <translation>Coba lagi</translation>
    </message>
    <message>
        <source>Het zoeken is stilgezet voordat de hele schijf was gelezen</source>
        <translation>Pencarian dijeda sebelum seluruh disk dibaca</translation>
    </message>
    <message>
        <source>Opnamen die hun naam kwijt zijn, kunnen nog ontbreken. Doorgaan controleert eerst wat al gelezen was.</source>
        <translation>Rekaman yang kehilangan namanya mungkin masih belum ada. Melanjutkan akan memeriksa dulu apa yang sudah dibaca.</translation>
    </message>
    <message>
        <source>Ga door</source>
        <translation>Lanjutkan</translation>
    </message>
    <message>
        <source>Alleen de namen op deze schijf zijn gelezen</source>
        <translation>Hanya nama-nama di disk ini yang sudah dibaca</translation>
    </message>
    <message>
        <source>Lees de hele schijf één keer om opnamen te vinden die hun naam kwijt zijn. Bij een schijf van 1 TB kan dat een paar uur duren.</source>
        <translation>Baca seluruh disk sekali untuk menemukan rekaman yang kehilangan namanya. Untuk disk 1 TB, ini bisa memakan beberapa jam.</translation>
    </message>
    <message>
        <source>Lees de hele schijf</source>
        <translation>Baca seluruh disk</translation>
    </message>
    <message>
        <source>Op deze schijf staat meer dan één zoektocht kon opsommen</source>
        <translation>Disk ini berisi lebih dari yang dapat dicantumkan oleh satu pencarian</translation>
    </message>
    <message>
        <source>Ga door om de opnamen te vinden die nog ontbreken.</source>
        <translation>Lanjutkan untuk menemukan rekaman yang masih belum ada.</translation>
    </message>
    <message>
        <source>De namen op deze schijf moeten opnieuw worden gelezen</source>
        <translation>Nama-nama di disk ini perlu dibaca ulang</translation>
    </message>
    <message>
        <source>Reelkeep bewaart ze tot de computer opnieuw opstart. Het lezen ervan duurt ongeveer een minuut.</source>
        <translation>Reelkeep menyimpannya sampai komputer dinyalakan ulang. Membacanya memakan waktu sekitar satu menit.</translation>
    </message>
    <message>
        <source>Lees ze opnieuw</source>
        <translation>Baca ulang</translation>
    </message>
    <message>
        <source>Er is nog niet gezocht naar bestanden die hun naam kwijt zijn</source>
        <translation>File yang kehilangan namanya belum dicari</translation>
    </message>
    <message>
        <source>Reelkeep zoekt ze op de plekken die het lezen van de schijf heeft gevonden.</source>
        <translation>Reelkeep mencarinya di tempat-tempat yang ditemukan saat membaca disk.</translation>
    </message>
    <message>
        <source>Zoek ze</source>
        <translation>Cari</translation>
    </message>
    <message>
        <source>Wachten op je schijf…</source>
        <translation>Menunggu disk Anda…</translation>
    </message>
    <message>
        <source>Het gaat vanzelf verder als de schijf terug is.</source>
        <translation>Proses berlanjut sendiri saat disk kembali.</translation>
    </message>
    <message>
        <source>Stop met wachten</source>
        <translation>Berhenti menunggu</translation>
    </message>
    <message>
        <source>Je Blackmagic RAW-opnamen worden klaargemaakt</source>
        <translation>Rekaman Blackmagic RAW Anda sedang disiapkan</translation>
    </message>
    <message>
        <source>Elke opname verschijnt in de lijst zodra ze klaar is, en kan dan worden gekozen.</source>
        <translation>Setiap rekaman muncul di daftar segera setelah siap, lalu dapat dipilih.</translation>
    </message>
    <message>
        <source>Pauzeer</source>
        <translation>Jeda</translation>
    </message>
    <message>
        <source>Blackmagic RAW-opnamen wachten om te worden klaargemaakt</source>
        <translation>Rekaman Blackmagic RAW menunggu untuk disiapkan</translation>
    </message>
    <message>
        <source>Ze kunnen worden gekozen zodra hun beelden zijn gelezen.</source>
        <translation>Rekaman dapat dipilih segera setelah bingkainya dibaca.</translation>
    </message>
    <message>
        <source>%@ Blackmagic RAW-opname kon niet worden klaargemaakt</source>
        <translation>%@ rekaman Blackmagic RAW tidak dapat disiapkan</translation>
    </message>
    <message>
        <source>%@ Blackmagic RAW-opnamen konden niet worden klaargemaakt</source>
        <translation>%@ rekaman Blackmagic RAW tidak dapat disiapkan</translation>
    </message>
    <message>
        <source>Een Blackmagic RAW-opname wordt gelezen met een hele opname van dezelfde camera. Kies een map waar er een in staat, of probeer het opnieuw.</source>
        <translation>Rekaman Blackmagic RAW dibaca dengan rekaman utuh dari kamera yang sama. Pilih folder yang berisi rekaman seperti itu, atau coba lagi.</translation>
    </message>
    <message>
        <source>Kies een map…</source>
        <translation>Pilih folder…</translation>
    </message>
</context>
<context>
    <name>app::RecoveryListView</name>
    <message>
        <source>Probeer het opnieuw</source>
        <translation>Coba lagi</translation>
    </message>
    <message>
        <source>Wat terug kan</source>
        <translation>Yang dapat dipulihkan</translation>
    </message>
    <message>
        <source>Kies wat je wilt. Alles wordt op een andere schijf bewaard, nooit op deze.</source>
        <translation>Pilih yang Anda inginkan. Semuanya disimpan di disk lain, tidak pernah di disk ini.</translation>
    </message>
    <message>
        <source>De lijst van deze schijf kon niet worden gelezen.</source>
        <translation>Daftar disk ini tidak dapat dibaca.</translation>
    </message>
    <message>
        <source>Lees de lijst opnieuw</source>
        <translation>Baca ulang daftar</translation>
    </message>
    <message>
        <source>Er kon niet worden gezocht naar bestanden die hun naam kwijt zijn.</source>
        <translation>File yang kehilangan namanya tidak dapat dicari.</translation>
    </message>
    <message>
        <source>Nog niets gevonden. Wat de zoektocht vindt, verschijnt hier.</source>
        <translation>Belum ada yang ditemukan. Yang ditemukan pencarian akan muncul di sini.</translation>
    </message>
    <message>
        <source>Op deze schijf is niets gevonden dat terug kan.</source>
        <translation>Tidak ada yang dapat dipulihkan ditemukan di disk ini.</translation>
    </message>
</context>
<context>
    <name>app::ReadOnlyDrivesNotice</name>
    <message>
        <source>%@ is aangesloten terwijl Reelkeep zoekt, en daarom alleen-lezen gekoppeld: zo komt er niets op. Wil je daar opslaan wat terugkomt, geef hem dan vrij. Na het zoeken wordt hij vanzelf weer gewoon gekoppeld.</source>
        <translation>%@ tersambung saat Reelkeep mencari, sehingga dipasang hanya-baca: dengan begitu tidak ada yang ditulis ke sana. Jika Anda ingin menyimpan hasil pemulihan di sana, lepaskan. Setelah pencarian, disk itu akan dipasang normal lagi dengan sendirinya.</translation>
    </message>
    <message>
        <source>Vrijgeven om op te slaan</source>
        <translation>Lepaskan untuk menyimpan</translation>
    </message>
</context>
<context>
    <name>app::RebuiltGroup</name>
    <message>
        <source>Beeld voor beeld herbouwd</source>
        <translation>Dibangun ulang bingkai demi bingkai</translation>
    </message>
    <message>
        <source>Reelkeep kan geen RED-, Canon RAW- of Nikon RAW-opnamen afspelen. Hun beelden worden hier niet getoond, en een herbouwd bestand wordt niet afgespeeld om het te controleren: open het daarna in de software van de cameramaker of in DaVinci Resolve.</source>
        <translation>Reelkeep tidak dapat memutar rekaman RED, Canon RAW, atau Nikon RAW. Bingkainya tidak ditampilkan di sini, dan file yang dibangun ulang tidak diputar untuk memeriksanya: buka nanti di perangkat lunak pembuat kamera atau di DaVinci Resolve.</translation>
    </message>
    <message>
        <source>Blackmagic RAW komt terug als</source>
        <translation>Blackmagic RAW kembali sebagai</translation>
    </message>
    <message>
        <source>Oorspronkelijk formaat · BRAW (.braw)</source>
        <translation>Format asli · BRAW (.braw)</translation>
    </message>
    <message>
        <source>Gerepareerde video · ProRes 422 (.mov)</source>
        <translation>Video yang diperbaiki · ProRes 422 (.mov)</translation>
    </message>
    <message>
        <source>Een bestand in het oorspronkelijke formaat bewaart elk beeld zoals het op de schijf staat: schade die deze previews opvullen met beelden ernaast, zit er nog in. Kies Gerepareerde video voor het beeld zoals je het hier ziet.</source>
        <translation>File dalam format asli menyimpan setiap bingkai seperti di disk: kerusakan yang diisi pratinjau ini dengan bingkai di sebelahnya masih ada di dalamnya. Pilih Video yang diperbaiki untuk gambar seperti yang kamu lihat di sini.</translation>
    </message>
    <message>
        <source>Beschadigde opnamen. Reelkeep maakt een nieuw bestand van elk beeld dat nog te lezen is. Waar beelden te zien zijn, bekijk ze voordat je kiest.</source>
        <translation>Rekaman rusak. Reelkeep membuat file baru dari setiap bingkai yang masih bisa dibaca. Jika ada bingkai yang terlihat, lihatlah sebelum kamu memilih.</translation>
    </message>
    <message>
        <source>Beschadigde opnamen. Reelkeep maakt een nieuw bestand van elk beeld dat nog te lezen is.</source>
        <translation>Rekaman rusak. Reelkeep membuat file baru dari setiap bingkai yang masih bisa dibaca.</translation>
    </message>
    <message>
        <source>Alleen beeld: een ProRes-kopie bevat geen geluid.</source>
        <translation>Hanya gambar: salinan ProRes tidak berisi suara.</translation>
    </message>
    <message>
        <source>Het geluid komt mee waar het nog op de schijf staat; waar het verloren ging, is het stil.</source>
        <translation>Suara ikut jika masih ada di disk; jika hilang, bagian itu senyap.</translation>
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
        <translation>%@ × %@ · %@ frame</translation>
    </message>
    <message>
        <source>%@ · %@ · %@</source>
        <translation>%@ · %@ · %@</translation>
    </message>
    <message>
        <source>Herstelkeuze</source>
        <translation>Pilihan pemulihan</translation>
    </message>
    <message>
        <source>Kies</source>
        <translation>Pilih</translation>
    </message>
</context>
<context>
    <name>app::DiagnosisGroupList</name>
    <message>
        <source>Geen groepen gevonden</source>
        <translation>Tidak ada grup ditemukan</translation>
    </message>
</context>
<context>
    <name>app::DiagnosisRestoreSection</name>
    <message>
        <source>Gekozen video</source>
        <translation>Video dipilih</translation>
    </message>
    <message>
        <source>Groep #%@</source>
        <translation>Grup #%@</translation>
    </message>
    <message>
        <source>Geen</source>
        <translation>Tidak ada</translation>
    </message>
    <message>
        <source>Herstelde BRAW is gereed</source>
        <translation>BRAW yang dipulihkan siap</translation>
    </message>
    <message>
        <source>Toon herstelde video in map</source>
        <translation>Tampilkan video yang dipulihkan di folder</translation>
    </message>
    <message>
        <source>Herstel geselecteerde video</source>
        <translation>Pulihkan video terpilih</translation>
    </message>
    <message>
        <source>Maak watermerkpreview</source>
        <translation>Buat pratinjau bertanda air</translation>
    </message>
    <message>
        <source>Toon previewbestanden</source>
        <translation>Tampilkan file pratinjau</translation>
    </message>
    <message>
        <source>Toon previewrapport</source>
        <translation>Tampilkan laporan pratinjau</translation>
    </message>
</context>
<context>
    <name>app::DiagnosisSummaryView</name>
    <message>
        <source>Diagnoseoverzicht</source>
        <translation>Ikhtisar diagnosis</translation>
    </message>
    <message>
        <source>Categorie</source>
        <translation>Kategori</translation>
    </message>
    <message>
        <source>Bewijssterkte</source>
        <translation>Kekuatan bukti</translation>
    </message>
    <message>
        <source>Geldige frames</source>
        <translation>Frame valid</translation>
    </message>
    <message>
        <source>Afgewezen kandidaten</source>
        <translation>Kandidat ditolak</translation>
    </message>
    <message>
        <source>Kandidaatgroepen</source>
        <translation>Grup kandidat</translation>
    </message>
    <message>
        <source>Selecteerbare groepen</source>
        <translation>Grup yang dapat dipilih</translation>
    </message>
    <message>
        <source>Geselecteerde frames</source>
        <translation>Frame terpilih</translation>
    </message>
    <message>
        <source>Geselecteerde bytes</source>
        <translation>Byte terpilih</translation>
    </message>
    <message>
        <source>Gevonden videogroepen</source>
        <translation>Grup video ditemukan</translation>
    </message>
    <message>
        <source>Exact gehashte frames</source>
        <translation>Frame dengan hash persis</translation>
    </message>
    <message>
        <source>Direct SDK-geschikt</source>
        <translation>Langsung layak SDK</translation>
    </message>
    <message>
        <source>Eerst reconstructie nodig</source>
        <translation>Perlu rekonstruksi dahulu</translation>
    </message>
    <message>
        <source>Previewbestanden aanwezig</source>
        <translation>File pratinjau tersedia</translation>
    </message>
    <message>
        <source>Preview-evidence</source>
        <translation>Bukti pratinjau</translation>
    </message>
    <message>
        <source>Herstel geselecteerde video</source>
        <translation>Pulihkan video terpilih</translation>
    </message>
    <message>
        <source>Technische herstelinstellingen (engineering)</source>
        <translation>Pengaturan pemulihan teknis (engineering)</translation>
    </message>
</context>
<context>
    <name>app::RecoveryStepsView</name>
    <message>
        <source>Deze stap kopieert uitsluitend opnieuw gevalideerde framebytes naar een nieuw bestand. Het bronbestand blijft alleen-lezen.</source>
        <translation>Langkah ini hanya menyalin byte frame yang divalidasi ulang ke berkas baru. Berkas sumber tetap hanya-baca.</translation>
    </message>
    <message>
        <source>Gekozen groep</source>
        <translation>Grup yang dipilih</translation>
    </message>
    <message>
        <source>Catalogus SHA-256</source>
        <translation>SHA-256 katalog</translation>
    </message>
    <message>
        <source>Ik begrijp dat dit een exact framepakket maakt, nog geen speelbare BRAW</source>
        <translation>Saya mengerti bahwa ini membuat paket frame yang persis, belum BRAW yang dapat diputar</translation>
    </message>
    <message>
        <source>Extraheer gekozen groep</source>
        <translation>Ekstrak grup yang dipilih</translation>
    </message>
    <message>
        <source>Exact framepakket veilig aangemaakt</source>
        <translation>Paket frame persis berhasil dibuat dengan aman</translation>
    </message>
    <message>
        <source>Groep</source>
        <translation>Grup</translation>
    </message>
    <message>
        <source>Exacte bytes</source>
        <translation>Byte persis</translation>
    </message>
    <message>
        <source>Toon framepakket</source>
        <translation>Tampilkan paket frame</translation>
    </message>
    <message>
        <source>Toon extractierapport</source>
        <translation>Tampilkan laporan ekstraksi</translation>
    </message>
    <message>
        <source>Dit bestand is bewijs/input voor de volgende containersynthese; het is nog niet afspeelbaar.</source>
        <translation>Berkas ini adalah bukti/masukan untuk sintesis kontainer berikutnya; berkas ini belum dapat diputar.</translation>
    </message>
    <message>
        <source>Volgende stap: video-only BRAW bouwen</source>
        <translation>Langkah berikutnya: bangun BRAW khusus video</translation>
    </message>
    <message>
        <source>De app maakt een nieuwe BRAW-container rond de exacte frames. Audio en opname-specifieke identiteit worden bewust niet overgenomen.</source>
        <translation>Aplikasi membuat kontainer BRAW baru di sekitar frame yang persis. Audio dan identitas khusus rekaman sengaja tidak disertakan.</translation>
    </message>
    <message>
        <source>Gezond compatibel BRAW-profiel</source>
        <translation>Profil BRAW sehat yang kompatibel</translation>
    </message>
    <message>
        <source>Ik begrijp dat deze eerste herstelde BRAW alleen video bevat</source>
        <translation>Saya mengerti bahwa BRAW pulihan pertama ini hanya berisi video</translation>
    </message>
    <message>
        <source>Bouw video-only BRAW</source>
        <translation>Bangun BRAW khusus video</translation>
    </message>
    <message>
        <source>Video-only BRAW structureel gevalideerd</source>
        <translation>BRAW khusus video tervalidasi secara struktural</translation>
    </message>
    <message>
        <source>Frames</source>
        <translation>Bingkai</translation>
    </message>
    <message>
        <source>Grootte</source>
        <translation>Ukuran</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Suara</translation>
    </message>
    <message>
        <source>Bewust weggelaten</source>
        <translation>Sengaja dihilangkan</translation>
    </message>
    <message>
        <source>Toon herstelde BRAW</source>
        <translation>Tampilkan BRAW yang dipulihkan</translation>
    </message>
    <message>
        <source>Toon syntheserapport</source>
        <translation>Tampilkan laporan sintesis</translation>
    </message>
    <message>
        <source>Laatste technische poort: officiële SDK</source>
        <translation>Gerbang teknis terakhir: SDK resmi</translation>
    </message>
    <message>
        <source>De app controleert de eerste, middelste en laatste unieke framepositie met de geïnstalleerde Blackmagic RAW SDK. Er worden geen previews of bronwijzigingen gemaakt.</source>
        <translation>Aplikasi memeriksa posisi frame unik pertama, tengah, dan terakhir dengan Blackmagic RAW SDK yang terpasang. Tidak ada pratinjau atau perubahan sumber yang dibuat.</translation>
    </message>
    <message>
        <source>Ik geef toestemming voor read-only SDK-decode van maximaal drie controleframes</source>
        <translation>Saya mengizinkan dekode SDK hanya-baca untuk paling banyak tiga frame pemeriksaan</translation>
    </message>
    <message>
        <source>Valideer met officiële SDK</source>
        <translation>Validasi dengan SDK resmi</translation>
    </message>
    <message>
        <source>Officiële SDK-validatie geslaagd</source>
        <translation>Validasi SDK resmi berhasil</translation>
    </message>
    <message>
        <source>Officiële SDK-validatie gefaald</source>
        <translation>Validasi SDK resmi gagal</translation>
    </message>
    <message>
        <source>SDK-versie</source>
        <translation>Versi SDK</translation>
    </message>
    <message>
        <source>Frames gecontroleerd</source>
        <translation>Frame yang diperiksa</translation>
    </message>
    <message>
        <source>Frameposities</source>
        <translation>Posisi frame</translation>
    </message>
    <message>
        <source>Toon SDK-validatierapport</source>
        <translation>Tampilkan laporan validasi SDK</translation>
    </message>
    <message>
        <source>Officiële SDK-validatie is uitgevoerd.</source>
        <translation>Validasi SDK resmi telah dilakukan.</translation>
    </message>
    <message>
        <source>Container, index en frames zijn gevalideerd; officiële SDK-decode volgt nog als aparte controle.</source>
        <translation>Kontainer, indeks, dan frame telah divalidasi; dekode SDK resmi menyusul sebagai pemeriksaan terpisah.</translation>
    </message>
    <message>
        <source>decode + verwerking geslaagd</source>
        <translation>dekode + pemrosesan berhasil</translation>
    </message>
    <message>
        <source>gefaald</source>
        <translation>gagal</translation>
    </message>
    <message>
        <source>Geen</source>
        <translation>Tidak ada</translation>
    </message>
</context>
<context>
    <name>app::JobDetailView</name>
    <message>
        <source>Start / herstel</source>
        <translation>Mulai / pulihkan</translation>
    </message>
    <message>
        <source>Pauzeer</source>
        <translation>Jeda</translation>
    </message>
    <message>
        <source>Hervat</source>
        <translation>Lanjutkan</translation>
    </message>
    <message>
        <source>Annuleer</source>
        <translation>Batal</translation>
    </message>
    <message>
        <source>Toon jobmap</source>
        <translation>Tampilkan folder tugas</translation>
    </message>
    <message>
        <source>Bron SHA-256</source>
        <translation>SHA-256 sumber</translation>
    </message>
    <message>
        <source>Brongrootte</source>
        <translation>Ukuran sumber</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>Operasi</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>Peristiwa</translation>
    </message>
    <message>
        <source>Herstarts</source>
        <translation>Mulai ulang</translation>
    </message>
    <message>
        <source>Forensische identiteit</source>
        <translation>Identitas forensik</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Jenis</translation>
    </message>
    <message>
        <source>Pad</source>
        <translation>Jalur</translation>
    </message>
    <message>
        <source>Toon resultaat in map</source>
        <translation>Tampilkan hasil di folder</translation>
    </message>
    <message>
        <source>Resultaat</source>
        <translation>Hasil</translation>
    </message>
    <message>
        <source>Fout</source>
        <translation>Kesalahan</translation>
    </message>
    <message>
        <source>Deze fout is mogelijk opnieuw uitvoerbaar.</source>
        <translation>Ini mungkin berhasil jika dijalankan lagi.</translation>
    </message>
    <message>
        <source>Voor deze fout is nieuwe, geldige invoer nodig.</source>
        <translation>Kesalahan ini memerlukan masukan baru yang valid.</translation>
    </message>
</context>
<context>
    <name>app::RecordingResultsModel</name>
    <message>
        <source>Video %@</source>
        <translation>Berkas video %@</translation>
    </message>
</context>
<context>
    <name>app::ResultLine</name>
    <message>
        <source>Te controleren</source>
        <translation>Perlu diperiksa</translation>
    </message>
    <message>
        <source>Klaar</source>
        <translation>Selesai</translation>
    </message>
</context>
<context>
    <name>app::SimpleRestoreStep</name>
    <message>
        <source>Bezig met terughalen…</source>
        <translation>Sedang memulihkan…</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Hentikan</translation>
    </message>
    <message>
        <source>Naast wat terugkwam wordt een verslag bewaard. Controleer belangrijke opnamen ook in je montageprogramma.</source>
        <translation>Laporan disimpan di samping hasil yang kembali. Periksa juga rekaman penting di program penyuntingan Anda.</translation>
    </message>
    <message>
        <source>Andere schijf</source>
        <translation>Disk lain</translation>
    </message>
    <message>
        <source>Terug naar de lijst</source>
        <translation>Kembali ke daftar</translation>
    </message>
    <message>
        <source>Ga verder met onafgemaakte bestanden</source>
        <translation>Lanjutkan berkas yang belum selesai</translation>
    </message>
    <message>
        <source>Toon in map</source>
        <translation>Tampilkan di Folder</translation>
    </message>
    <message>
        <source>Stopt na de huidige stap…</source>
        <translation>Berhenti setelah langkah ini…</translation>
    </message>
    <message>
        <source>Pauzeer na deze stap</source>
        <translation>Jeda setelah langkah ini</translation>
    </message>
    <message>
        <source>Herbouwd</source>
        <translation>Dibangun ulang</translation>
    </message>
    <message>
        <source>%@ opname</source>
        <translation>%@ rekaman</translation>
    </message>
    <message>
        <source>%@ opnamen</source>
        <translation>%@ rekaman</translation>
    </message>
    <message>
        <source>Toon ze</source>
        <translation>Tampilkan</translation>
    </message>
    <message>
        <source>Teruggekopieerd</source>
        <translation>Disalin kembali</translation>
    </message>
    <message>
        <source>%@ bestand</source>
        <translation>%@ berkas</translation>
    </message>
    <message>
        <source>%@ bestanden</source>
        <translation>%@ berkas</translation>
    </message>
    <message>
        <source>%@ beschadigde opname is gekozen en niet herbouwd. Die staat nog in de lijst.</source>
        <translation>%@ rekaman rusak dipilih dan tidak dibangun ulang. Rekaman itu masih ada di daftar.</translation>
    </message>
    <message>
        <source>%@ beschadigde opnamen zijn gekozen en niet herbouwd. Ze staan nog in de lijst.</source>
        <translation>%@ rekaman rusak dipilih dan tidak dibangun ulang. Rekaman itu masih ada di daftar.</translation>
    </message>
</context>
<context>
    <name>app::SimpleResultRow</name>
    <message>
        <source>Wacht</source>
        <translation>Menunggu</translation>
    </message>
    <message>
        <source>Beelden veilig uitlezen</source>
        <translation>Membaca bingkai dengan aman</translation>
    </message>
    <message>
        <source>Nieuwe BRAW opbouwen</source>
        <translation>Membangun BRAW baru</translation>
    </message>
    <message>
        <source>Controleren met officiële SDK</source>
        <translation>Memeriksa dengan SDK resmi</translation>
    </message>
    <message>
        <source>Opgeslagen · steekproeven gecontroleerd</source>
        <translation>Tersimpan · sampel diperiksa</translation>
    </message>
    <message>
        <source>Niet hersteld</source>
        <translation>Tidak dipulihkan</translation>
    </message>
    <message>
        <source>%@ · %@ fps · %@ × %@</source>
        <translation>%@ · %@ fps · %@ × %@</translation>
    </message>
    <message>
        <source>Video %@</source>
        <translation>Berkas video %@</translation>
    </message>
    <message>
        <source>Bestandscontrole</source>
        <translation>Pemeriksaan berkas</translation>
    </message>
    <message>
        <source>SHA-256: %@</source>
        <translation>SHA-256: %@</translation>
    </message>
    <message>
        <source>Deze vingerafdruk controleert het opgeslagen bestand. SDK-steekproeven zijn geen volledige afspeelcontrole.</source>
        <translation>Sidik jari ini memeriksa berkas yang disimpan. Sampel SDK bukan pemeriksaan pemutaran yang lengkap.</translation>
    </message>
</context>
<context>
    <name>app::SimpleDiskStep</name>
    <message>
        <source>Kies je bron</source>
        <translation>Pilih sumber Anda</translation>
    </message>
    <message>
        <source>Vernieuw</source>
        <translation>Segarkan</translation>
    </message>
    <message>
        <source>Toon eerdere vondsten</source>
        <translation>Tampilkan temuan sebelumnya</translation>
    </message>
    <message>
        <source>Doorzoek deze schijf</source>
        <translation>Telusuri disk ini</translation>
    </message>
    <message>
        <source>De eerste vondsten verschijnen binnen een minuut. Daarna leest Reelkeep de hele schijf één keer, voor opnamen die hun naam kwijt zijn. Bij een schijf van 1 TB kan dat een paar uur duren; je kunt stoppen en later verdergaan.</source>
        <translation>Temuan pertama muncul dalam satu menit. Setelah itu Reelkeep membaca seluruh disk sekali, untuk rekaman yang kehilangan namanya. Pada disk 1 TB itu bisa memakan beberapa jam; Anda dapat berhenti dan melanjutkan nanti.</translation>
    </message>
    <message>
        <source>Werken vanaf een schijfimage</source>
        <translation>Bekerja dari image disk</translation>
    </message>
    <message>
        <source>Heb je al een forensische kopie? Analyseer die image om de oorspronkelijke schijf te ontzien. Direct scannen leest de aangesloten schijf; Reelkeep maakt daarbij niet automatisch een image.</source>
        <translation>Sudah punya salinan forensik? Analisis image itu untuk menjaga disk asli. Pemindaian langsung membaca disk yang tersambung; Reelkeep tidak membuat image secara otomatis.</translation>
    </message>
    <message>
        <source>Kies een bestaande schijfimage…</source>
        <translation>Pilih image disk yang ada…</translation>
    </message>
    <message>
        <source>Geen externe schijf gevonden</source>
        <translation>Tidak ada disk eksternal</translation>
    </message>
    <message>
        <source>Sluit de schijf aan en kies Vernieuw.</source>
        <translation>Sambungkan disk lalu pilih Segarkan.</translation>
    </message>
    <message>
        <source>Beschermd: het systeem opent deze schijf alleen-lezen, ook als Reelkeep gesloten is.</source>
        <translation>Terlindungi: sistem membuka disk ini hanya-baca, bahkan saat Reelkeep ditutup.</translation>
    </message>
    <message>
        <source>Is dit niet de schijf waarvan je wilt herstellen, maar bijvoorbeeld de schijf waar je naartoe exporteert? Kies dan ‘Klaar met deze schijf’.</source>
        <translation>Bukan disk yang ingin Anda pulihkan, melainkan misalnya disk tujuan ekspor? Pilih ‘Selesai dengan disk ini’.</translation>
    </message>
    <message>
        <source>Klaar met deze schijf</source>
        <translation>Selesai dengan disk ini</translation>
    </message>
    <message>
        <source>Stopt de bescherming. Bij de volgende keer aansluiten koppelt het systeem de schijf weer normaal aan.</source>
        <translation>Menghentikan perlindungan. Saat disambungkan lagi, sistem memasang disk seperti biasa.</translation>
    </message>
    <message>
        <source>De vorige zoekopdracht is geannuleerd.</source>
        <translation>Pencarian sebelumnya dibatalkan.</translation>
    </message>
    <message>
        <source>Hervat vanaf checkpoint</source>
        <translation>Lanjutkan dari checkpoint</translation>
    </message>
</context>
<context>
    <name>app::RecoveryToolbar</name>
    <message>
        <source>Schijf veilig uitwerpen</source>
        <translation>Keluarkan disk dengan aman</translation>
    </message>
    <message>
        <source>Meer</source>
        <translation>Lainnya</translation>
    </message>
    <message>
        <source>Scan bekijken</source>
        <translation>Lihat pemindaian</translation>
    </message>
    <message>
        <source>Nieuwe scan van deze schijf</source>
        <translation>Pemindaian baru disk ini</translation>
    </message>
    <message>
        <source>Kies een hele opname van dezelfde camera…</source>
        <translation>Pilih rekaman utuh dari kamera yang sama…</translation>
    </message>
    <message>
        <source>Exporteer diagnostiek…</source>
        <translation>Ekspor diagnostik…</translation>
    </message>
    <message>
        <source>Scan verwijderen…</source>
        <translation>Hapus pemindaian…</translation>
    </message>
    <message>
        <source>Meer knoppen</source>
        <translation>Tombol lainnya</translation>
    </message>
</context>
<context>
    <name>app::ErrorAlert</name>
    <message>
        <source>Onbekende fout</source>
        <translation>Kesalahan tidak dikenal</translation>
    </message>
    <message>
        <source>Reelkeep</source>
        <translation>Reelkeep</translation>
    </message>
    <message>
        <source>Sluiten</source>
        <translation>Tutup</translation>
    </message>
</context>
<context>
    <name>app::NewJobView</name>
    <message>
        <source>Video herstellen</source>
        <translation>Pulihkan video</translation>
    </message>
    <message>
        <source>Kies een fysiek aangesloten schijf, beschadigd BRAW-bestand of forensische schijfimage. Reelkeep leest de bron en verzamelt bewijs voor mogelijk herstel.</source>
        <translation>Pilih disk yang terhubung secara fisik, file BRAW yang rusak, atau image disk forensik. Reelkeep membaca sumber dan mengumpulkan bukti untuk kemungkinan pemulihan.</translation>
    </message>
    <message>
        <source>Kies bron</source>
        <translation>Pilih sumber</translation>
    </message>
    <message>
        <source>Bekijk vondsten</source>
        <translation>Tinjau temuan</translation>
    </message>
    <message>
        <source>Herstel</source>
        <translation>Pulihkan</translation>
    </message>
    <message>
        <source>Bron</source>
        <translation>Sumber</translation>
    </message>
    <message>
        <source>Wat wil je scannen?</source>
        <translation>Apa yang ingin kamu pindai?</translation>
    </message>
    <message>
        <source>Optioneel: gezonde BRAW-referentievideo</source>
        <translation>Opsional: video referensi BRAW yang utuh</translation>
    </message>
    <message>
        <source>Gezonde BRAW-referentie</source>
        <translation>Referensi BRAW yang utuh</translation>
    </message>
    <message>
        <source>De gekozen bron wordt nooit gewijzigd.</source>
        <translation>Sumber yang dipilih tidak pernah diubah.</translation>
    </message>
    <message>
        <source>Wis keuze</source>
        <translation>Hapus pilihan</translation>
    </message>
    <message>
        <source>Start veilige scan</source>
        <translation>Mulai pemindaian aman</translation>
    </message>
    <message>
        <source>Scan bron</source>
        <translation>Pindai sumber</translation>
    </message>
</context>
<context>
    <name>app::RootView</name>
    <message>
        <source>Vernieuw</source>
        <translation>Segarkan</translation>
    </message>
    <message>
        <source>Job niet gevonden</source>
        <translation>Job tidak ditemukan</translation>
    </message>
</context>
<context>
    <name>app::SidebarListModel</name>
    <message>
        <source>Nieuwe diagnose</source>
        <translation>Diagnosis Baru</translation>
    </message>
    <message>
        <source>Jobs</source>
        <translation>Job</translation>
    </message>
</context>
<context>
    <name>app::SimpleRecoveryView</name>
    <message>
        <source>Stap 1 · Zoeken</source>
        <translation>Langkah 1 · Mencari</translation>
    </message>
    <message>
        <source>Vind je reelkeep terug.</source>
        <translation>Temukan kembali rekaman Anda.</translation>
    </message>
    <message>
        <source>Begin met de schijf waarop je beelden stonden. Reelkeep leest de bron en bewaart alle resultaten afzonderlijk.</source>
        <translation>Mulailah dengan disk tempat rekaman Anda berada. Reelkeep membaca sumber dan menyimpan setiap hasil secara terpisah.</translation>
    </message>
    <message>
        <source>Stap 3 · Terughalen</source>
        <translation>Langkah 3 · Memulihkan</translation>
    </message>
    <message>
        <source>Je selectie wordt veilig opgeslagen.</source>
        <translation>Pilihan Anda sedang disimpan dengan aman.</translation>
    </message>
    <message>
        <source>Reelkeep leest, bouwt op en controleert elke uitvoer. De bron blijft ongewijzigd.</source>
        <translation>Reelkeep membaca, membangun ulang, dan memeriksa setiap keluaran. Sumber tetap tidak berubah.</translation>
    </message>
    <message>
        <source>Stap 3 · Teruggehaald</source>
        <translation>Langkah 3 · Dipulihkan</translation>
    </message>
    <message>
        <source>Opgeslagen in %@. Je schijf is alleen gelezen.</source>
        <translation>Disimpan di %@. Disk Anda hanya dibaca.</translation>
    </message>
    <message>
        <source>Bekijk per bestand wat is opgeslagen en gecontroleerd. Controleer belangrijke opnamen ook volledig in je montageprogramma.</source>
        <translation>Lihat per berkas apa yang disimpan dan diperiksa. Periksa juga rekaman penting secara utuh di program penyuntingan Anda.</translation>
    </message>
    <message>
        <source>Reelkeep</source>
        <translation>Reelkeep</translation>
    </message>
    <message>
        <source>Uitgeworpen. Je kunt de kabel losmaken.</source>
        <translation>Dikeluarkan. Anda dapat mencabut kabelnya.</translation>
    </message>
    <message>
        <source>Voortgang nog niet op schijf bewaard</source>
        <translation>Kemajuan belum disimpan ke disk</translation>
    </message>
    <message>
        <source>Kies werkmap…</source>
        <translation>Pilih folder kerja…</translation>
    </message>
    <message>
        <source>Deze scan verwijderen?</source>
        <translation>Hapus pemindaian ini?</translation>
    </message>
    <message>
        <source>De gevonden video's, voorbeelden en stukken van deze scan worden van deze computer verwijderd. Je schijf wordt niet gewijzigd; je kunt hem later opnieuw scannen.</source>
        <translation>Video, pratinjau, dan potongan yang ditemukan pemindaian ini dihapus dari komputer ini. Disk Anda tidak diubah; Anda dapat memindainya lagi nanti.</translation>
    </message>
    <message>
        <source>Scan verwijderen</source>
        <translation>Hapus pemindaian</translation>
    </message>
    <message>
        <source>Annuleer</source>
        <translation>Batal</translation>
    </message>
</context>
</TS>
