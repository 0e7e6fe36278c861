<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt">
<context>
    <name>app</name>
    <message>
        <source>Bestanden</source>
        <translation>Arquivos</translation>
    </message>
    <message>
        <source>Zonder mapvermelding</source>
        <translation>Sem pasta</translation>
    </message>
    <message>
        <source>Bestand %@</source>
        <translation>Arquivo %@</translation>
    </message>
    <message>
        <source>%@ is niet uitgelezen: Reelkeep heeft daarvoor tijdelijk %@ vrij nodig op de systeemschijf van deze computer en er is %@ vrij. Maak daar ruimte vrij en exporteer opnieuw.</source>
        <translation>%@ não foi lido: o Reelkeep precisa temporariamente de %@ livres no disco do sistema deste computador e há %@ livres. Libere espaço lá e exporte novamente.</translation>
    </message>
    <message>
        <source>Bestanden veilig uitlezen (%@ van %@)…</source>
        <translation>Lendo arquivos com segurança (%@ de %@)…</translation>
    </message>
    <message>
        <source>Bestanden zonder mapvermelding uitlezen (%@ van %@)…</source>
        <translation>Lendo arquivos sem pasta (%@ de %@)…</translation>
    </message>
    <message>
        <source>Een deel van de bestanden kon niet van de schijf worden gelezen.</source>
        <translation>Alguns arquivos não puderam ser lidos do disco.</translation>
    </message>
    <message>
        <source>%@ gekopieerd bestand lijkt onvolledig of beschadigd en gaat misschien niet open. Het is gekopieerd zoals het op de schijf stond.</source>
        <translation>%@ arquivo copiado parece incompleto ou danificado e talvez não abra. Ele foi copiado como estava no disco.</translation>
    </message>
    <message>
        <source>%@ gekopieerde bestanden lijken onvolledig of beschadigd en gaan misschien niet open. Ze zijn gekopieerd zoals ze op de schijf stonden.</source>
        <translation>%@ arquivos copiados parecem incompletos ou danificados e talvez não abram. Eles foram copiados como estavam no disco.</translation>
    </message>
    <message>
        <source>%@ bestand kon niet worden uitgelezen.</source>
        <translation>%@ arquivo não pôde ser lido.</translation>
    </message>
    <message>
        <source>%@ bestanden konden niet worden uitgelezen.</source>
        <translation>%@ arquivos não puderam ser lidos.</translation>
    </message>
    <message>
        <source>Bestanden kopiëren naar %@…</source>
        <translation>Copiando arquivos para %@…</translation>
    </message>
    <message>
        <source>Controleren of %@ afspeelt…</source>
        <translation>Verificando se %@ reproduz…</translation>
    </message>
    <message>
        <source>%@ origineel bestand is gecontroleerd, maar het formaat kon niet worden nagekeken. Controleer het in de software van de cameramaker.</source>
        <translation>%@ arquivo original foi verificado, mas o formato não pôde ser conferido. Confira-o no software do fabricante da câmera.</translation>
    </message>
    <message>
        <source>%@ originele bestanden zijn gecontroleerd, maar hun formaat kon niet worden nagekeken. Controleer ze in de software van de cameramaker.</source>
        <translation>%@ arquivos originais foram verificados, mas o formato deles não pôde ser conferido. Confira-os no software do fabricante da câmera.</translation>
    </message>
    <message>
        <source>Kies een map op een andere schijf voor de herstelde video's</source>
        <translation>Escolha uma pasta em outro disco para os vídeos recuperados</translation>
    </message>
    <message>
        <source>Kies een map op een andere schijf. Herstelde video's mogen niet naar de beschadigde schijf worden geschreven.</source>
        <translation>Escolha uma pasta em outro disco. Os vídeos recuperados não podem ser gravados no disco danificado.</translation>
    </message>
    <message>
        <source>Bestandenlijst kon niet worden gemaakt: %@</source>
        <translation>Não foi possível criar a lista de arquivos: %@</translation>
    </message>
    <message>
        <source>De lijst met bestanden kon niet worden gemaakt. Probeer het opnieuw. Lukt het weer niet, exporteer dan de diagnostiek en stuur die naar support.</source>
        <translation>Não foi possível criar a lista de arquivos. Tente novamente. Se falhar de novo, exporte o diagnóstico e envie-o ao suporte.</translation>
    </message>
    <message>
        <source>Bestandenlijst kon niet worden gelezen: %@</source>
        <translation>Não foi possível ler a lista de arquivos: %@</translation>
    </message>
    <message>
        <source>Het bestandenrapport ontbreekt. Probeer de bestandenlijst opnieuw te laden.</source>
        <translation>O relatório de arquivos está ausente. Tente carregar a lista de arquivos novamente.</translation>
    </message>
    <message>
        <source>Zoeken naar bestanden waarvan de naam weg is, is mislukt. Probeer het opnieuw. Lukt het weer niet, exporteer dan de diagnostiek en stuur die naar support.</source>
        <translation>A busca por arquivos cujo nome se perdeu falhou. Tente novamente. Se falhar de novo, exporte o diagnóstico e envie-o ao suporte.</translation>
    </message>
    <message>
        <source>Zoekstatus kon niet worden gelezen: %@</source>
        <translation>Não foi possível ler o estado da busca: %@</translation>
    </message>
    <message>
        <source>Zoeken zonder mapvermelding kon niet starten: %@</source>
        <translation>Não foi possível iniciar a busca por arquivos sem entrada de pasta: %@</translation>
    </message>
    <message>
        <source>Het zoekrapport ontbreekt. Probeer het resultaat opnieuw te laden.</source>
        <translation>O relatório da busca está ausente. Tente carregar o resultado novamente.</translation>
    </message>
    <message>
        <source>Zoekresultaat kon niet worden gelezen: %@</source>
        <translation>Não foi possível ler o resultado da busca: %@</translation>
    </message>
    <message>
        <source>Aangemaakt</source>
        <translation>Criado</translation>
    </message>
    <message>
        <source>In wachtrij</source>
        <translation>Na fila</translation>
    </message>
    <message>
        <source>Bezig</source>
        <translation>Em execução</translation>
    </message>
    <message>
        <source>Gepauzeerd</source>
        <translation>Pausado</translation>
    </message>
    <message>
        <source>Voltooid</source>
        <translation>Concluído</translation>
    </message>
    <message>
        <source>Geannuleerd</source>
        <translation>Cancelado</translation>
    </message>
    <message>
        <source>Mislukt</source>
        <translation>Falhou</translation>
    </message>
    <message>
        <source>Voorbereiden</source>
        <translation>Preparando</translation>
    </message>
    <message>
        <source>Media scannen</source>
        <translation>Examinando mídia</translation>
    </message>
    <message>
        <source>Structuur analyseren</source>
        <translation>Analisando estrutura</translation>
    </message>
    <message>
        <source>Bron opnieuw verifiëren</source>
        <translation>Verificando a origem novamente</translation>
    </message>
    <message>
        <source>Kandidaten beoordelen</source>
        <translation>Avaliando candidatos</translation>
    </message>
    <message>
        <source>Previewbewijs voorbereiden</source>
        <translation>Preparando evidências de pré-visualização</translation>
    </message>
    <message>
        <source>Eindcontrole bron</source>
        <translation>Verificação final da origem</translation>
    </message>
    <message>
        <source>Rapport publiceren</source>
        <translation>Publicando relatório</translation>
    </message>
    <message>
        <source>Afgerond</source>
        <translation>Finalizado</translation>
    </message>
    <message>
        <source>Schijf of bestand scannen</source>
        <translation>Examinando disco ou arquivo</translation>
    </message>
    <message>
        <source>Gevonden video beoordelen</source>
        <translation>Revisar o vídeo encontrado</translation>
    </message>
    <message>
        <source>Videoframes veilig verzamelen</source>
        <translation>Coletando quadros de vídeo com segurança</translation>
    </message>
    <message>
        <source>Nieuwe BRAW opbouwen</source>
        <translation>Criando um novo BRAW</translation>
    </message>
    <message>
        <source>Herstel technisch valideren</source>
        <translation>Validando tecnicamente a recuperação</translation>
    </message>
    <message>
        <source>Watermerkpreview maken</source>
        <translation>Criando pré-visualização com marca d’água</translation>
    </message>
    <message>
        <source>Herstel gereed</source>
        <translation>Recuperação pronta</translation>
    </message>
    <message>
        <source>Herstel afgewezen door eindcontrole</source>
        <translation>Recuperação rejeitada na verificação final</translation>
    </message>
    <message>
        <source>Workflow mislukt</source>
        <translation>O fluxo de trabalho falhou</translation>
    </message>
    <message>
        <source>De opgeslagen bestandsmachtigingen zijn onverwacht groot.</source>
        <translation>As permissões de arquivo salvas são inesperadamente grandes.</translation>
    </message>
    <message>
        <source>De limiet voor opgeslagen bestandsmachtigingen is bereikt.</source>
        <translation>O limite de permissões de arquivo salvas foi atingido.</translation>
    </message>
    <message>
        <source>Een bestandsmachtiging is onverwacht groot.</source>
        <translation>Uma permissão de arquivo é inesperadamente grande.</translation>
    </message>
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
    <message>
        <source>Automatisch herstel stopte veilig tijdens: %@.</source>
        <translation>O restauro automático parou em segurança durante: %@.</translation>
    </message>
    <message>
        <source>De engine gaf geen veilig read-only schijfdetectiecontract terug. Er wordt niets geopend.</source>
        <translation>O motor não devolveu um contrato seguro de deteção de discos só de leitura. Nada é aberto.</translation>
    </message>
    <message>
        <source>Bevestig dat deze stap exacte framebytes schrijft, maar nog geen speelbare BRAW maakt.</source>
        <translation>Confirme que este passo escreve bytes de fotogramas exatos, mas ainda não cria um BRAW reproduzível.</translation>
    </message>
    <message>
        <source>Kies een complete, niet-overlappende videogroep uit de afgeronde diagnose.</source>
        <translation>Escolha um grupo de vídeo completo e sem sobreposição do diagnóstico concluído.</translation>
    </message>
    <message>
        <source>De extractieresultaten voldeden niet aan de verplichte veiligheidsstatus.</source>
        <translation>Os resultados da extração não cumpriram o estado de segurança obrigatório.</translation>
    </message>
    <message>
        <source>Bevestig eerst dat de nieuwe BRAW bewust geen audio bevat.</source>
        <translation>Confirme primeiro que o novo BRAW não contém áudio de propósito.</translation>
    </message>
    <message>
        <source>Maak eerst het exact gevalideerde framepakket voor deze groep.</source>
        <translation>Crie primeiro o pacote de fotogramas validado exatamente para este grupo.</translation>
    </message>
    <message>
        <source>Kies een gezond, compatibel BRAW-profiel voor containersynthese.</source>
        <translation>Escolha um perfil BRAW saudável e compatível para a síntese do contentor.</translation>
    </message>
    <message>
        <source>De synthese-uitkomst voldeed niet aan de verplichte container-, index- of veiligheidscontroles.</source>
        <translation>O resultado da síntese não passou as verificações obrigatórias de contentor, índice ou segurança.</translation>
    </message>
    <message>
        <source>Bevestig eerst de read-only SDK-decode van maximaal drie controleframes.</source>
        <translation>Confirme primeiro a descodificação SDK só de leitura de no máximo três fotogramas de controlo.</translation>
    </message>
    <message>
        <source>Bouw en valideer eerst de video-only BRAW-container.</source>
        <translation>Construa e valide primeiro o contentor BRAW só de vídeo.</translation>
    </message>
    <message>
        <source>De SDK-validatie-uitkomst voldeed niet aan de verplichte veiligheidscontroles.</source>
        <translation>O resultado da validação SDK não passou as verificações de segurança obrigatórias.</translation>
    </message>
    <message>
        <source>De herstelde BRAW is niet vrijgegeven omdat de officiële SDK-eindcontrole faalde.</source>
        <translation>O BRAW recuperado não foi libertado porque a verificação final oficial do SDK falhou.</translation>
    </message>
    <message>
        <source>Een watermerkpreview kan pas worden gemaakt nadat de herstelde BRAW de officiële SDK-controle heeft doorstaan.</source>
        <translation>Só é possível criar uma pré-visualização com marca de água depois de o BRAW recuperado passar a verificação oficial do SDK.</translation>
    </message>
    <message>
        <source>De preview-uitkomst voldeed niet aan de verplichte hash-, watermerk- of alleen-lezencontroles.</source>
        <translation>O resultado da pré-visualização não passou as verificações obrigatórias de hash, marca de água ou só de leitura.</translation>
    </message>
    <message>
        <source>Het fysieke extractiebewijs, de vaste staginglocatie of de SHA-256 kwam niet meer exact overeen.</source>
        <translation>A prova de extração física, a localização fixa de preparação ou o SHA-256 já não correspondia exatamente.</translation>
    </message>
    <message>
        <source>Deze schijf komt niet meer overeen met de vorige scan. Start een nieuwe scan om verder te gaan. Je oude resultaten blijven bewaard.</source>
        <translation>Este disco já não corresponde à verificação anterior. Inicie uma nova verificação para continuar. Os seus resultados antigos são mantidos.</translation>
    </message>
    <message>
        <source>Het audio-profiel van de gezonde referentie voldeed niet aan het read-only veiligheidscontract.</source>
        <translation>O perfil de áudio da referência saudável não cumpriu o contrato de segurança só de leitura.</translation>
    </message>
    <message>
        <source>De schijf veranderde tijdens de veiligheidscontrole. Sluit hem opnieuw aan en probeer nogmaals.</source>
        <translation>O disco mudou durante a verificação de segurança. Volte a ligá-lo e tente novamente.</translation>
    </message>
    <message>
        <source>De schijf kon niet veilig worden ontkoppeld. Sluit vensters van je bestandsbeheer en apps die de schijf gebruiken en probeer opnieuw.</source>
        <translation>Não foi possível desmontar o disco com segurança. Feche as janelas do gestor de ficheiros e as apps que usam o disco e tente novamente.</translation>
    </message>
    <message>
        <source>Er draait al een scan voor deze schijf.</source>
        <translation>Já está a decorrer uma análise deste disco.</translation>
    </message>
    <message>
        <source>De beveiligde opslag voor het scanrapport kon niet worden voorbereid.</source>
        <translation>Não foi possível preparar o armazenamento protegido para o relatório da análise.</translation>
    </message>
    <message>
        <source>De installatiecontrole van Reelkeep mislukte. Installeer de nieuwste app-build opnieuw.</source>
        <translation>A verificação da instalação do Reelkeep falhou. Instale novamente a versão mais recente da app.</translation>
    </message>
    <message>
        <source>De veilige fysieke scan kon niet worden gestart.</source>
        <translation>Não foi possível iniciar a análise física segura.</translation>
    </message>
    <message>
        <source>De systeemhelper is geregistreerd en ingeschakeld.</source>
        <translation>O assistente do sistema está registado e ativado.</translation>
    </message>
    <message>
        <source>De systeemhelper kon nog niet worden geactiveerd.</source>
        <translation>Ainda não foi possível ativar o assistente do sistema.</translation>
    </message>
    <message>
        <source>Detectie mislukt: %@</source>
        <translation>A deteção falhou: %@</translation>
    </message>
    <message>
        <source>Schijfdetectie is mislukt: %@</source>
        <translation>A deteção de discos falhou: %@</translation>
    </message>
    <message>
        <source>Detectie geslaagd: %@ externe fysieke schijf gevonden.</source>
        <translation>Deteção concluída: %@ disco físico externo encontrado.</translation>
    </message>
    <message>
        <source>Schijfcontrole is mislukt: %@</source>
        <translation>A verificação do disco falhou: %@</translation>
    </message>
    <message>
        <source>%@ is veilig ontdekt en automatisch geselecteerd; er zijn geen mediabytes geopend.</source>
        <translation>%@ foi detetado com segurança e selecionado automaticamente; nenhum byte de média foi aberto.</translation>
    </message>
    <message>
        <source>%@ is veilig ontdekt; kies hem hieronder als je hem wilt scannen. Er zijn geen mediabytes geopend.</source>
        <translation>%@ foi detetado com segurança; escolha-o abaixo se quiser analisá-lo. Nenhum byte de média foi aberto.</translation>
    </message>
    <message>
        <source>Detectie geslaagd: %@ externe fysieke schijven gevonden.</source>
        <translation>Deteção concluída: %@ discos físicos externos encontrados.</translation>
    </message>
    <message>
        <source>%@ externe fysieke schijven veilig ontdekt; kies hieronder de juiste schijf. Er zijn geen mediabytes geopend.</source>
        <translation>%@ discos físicos externos detetados com segurança; escolha abaixo o disco certo. Nenhum byte de média foi aberto.</translation>
    </message>
    <message>
        <source>%@ geselecteerd op basis van een stabiele schijfidentiteit.</source>
        <translation>%@ selecionado com base numa identidade de disco estável.</translation>
    </message>
    <message>
        <source>Kies eerst een fysieke schijf.</source>
        <translation>Escolha primeiro um disco físico.</translation>
    </message>
    <message>
        <source>De root-helper heeft de fysieke schijf uitsluitend-lezen geopend en direct weer gesloten; er zijn nul mediabytes gelezen en nul bronwrites uitgevoerd.</source>
        <translation>O assistente root abriu o disco físico só para leitura e fechou-o logo a seguir; foram lidos zero bytes de média e feitas zero escritas na origem.</translation>
    </message>
    <message>
        <source>Schijf is ontkoppeld en klaar voor een toekomstige read-only helper-scan.</source>
        <translation>O disco está desmontado e pronto para uma futura análise só de leitura pelo assistente.</translation>
    </message>
    <message>
        <source>Schijf klopt, maar is nog gekoppeld. De toekomstige helper ontkoppelt hem vlak voor de scan.</source>
        <translation>O disco corresponde, mas ainda está montado. O assistente desmonta-o mesmo antes da análise.</translation>
    </message>
    <message>
        <source>De geselecteerde schijf is niet meer aangesloten.</source>
        <translation>O disco selecionado já não está ligado.</translation>
    </message>
    <message>
        <source>De schijf is veilig gecontroleerd, maar nog niet klaar voor direct openen.</source>
        <translation>O disco foi verificado com segurança, mas ainda não está pronto para ser aberto diretamente.</translation>
    </message>
    <message>
        <source>De schijf kon niet worden beschermd. Koppel hem niet aan in je bestandsbeheer.</source>
        <translation>Não foi possível proteger o disco. Não o monte no gestor de ficheiros.</translation>
    </message>
    <message>
        <source>Een volume op deze schijf is in gebruik en kon niet alleen-lezen worden gemaakt. Sluit bestanden en vensters van deze schijf en kies Vernieuw.</source>
        <translation>Um volume deste disco está em uso e não pôde ser tornado só de leitura. Feche os ficheiros e janelas deste disco e escolha Atualizar.</translation>
    </message>
    <message>
        <source>Deze schijf heeft geen herkenbaar volume. Koppel hem niet aan in je bestandsbeheer; Reelkeep leest hem rechtstreeks.</source>
        <translation>Este disco não tem nenhum volume reconhecível. Não o monte no gestor de ficheiros; o Reelkeep lê-o diretamente.</translation>
    </message>
    <message>
        <source>Een benodigd blok voor deze video is veranderd sinds de scan. Deze video is niet uitgelezen. Je kunt andere video's proberen; de scan blijft bewaard.</source>
        <translation>Um bloco de que este vídeo precisa mudou desde a verificação. Este vídeo não foi lido. Pode tentar outros vídeos; a verificação é mantida.</translation>
    </message>
    <message>
        <source>De opgeslagen blokcontrole is onvolledig of ongeldig. Start een nieuwe scan om deze video veilig uit te lezen; de oude scan blijft bewaard.</source>
        <translation>A verificação de blocos guardada está incompleta ou é inválida. Inicie uma nova verificação para ler este vídeo com segurança; a verificação antiga é mantida.</translation>
    </message>
    <message>
        <source>Automatisch voorbeeld uitgesteld: de schijfsessie is onderbroken. Er is geen nieuwe volledige schijfcontrole gestart.</source>
        <translation>Pré-visualização automática adiada: a sessão do disco foi interrompida. Não foi iniciada uma nova verificação completa do disco.</translation>
    </message>
    <message>
        <source>Het oude scanrapport bevat onvoldoende gegevens voor een begrensd voorbeeld. De scan blijft behouden.</source>
        <translation>O relatório de verificação antigo não contém dados suficientes para uma pré-visualização limitada. A verificação é mantida.</translation>
    </message>
    <message>
        <source>De bron is niet bereikbaar. Sluit dezelfde schijf opnieuw aan en probeer nogmaals; de scan is behouden.</source>
        <translation>Não é possível aceder à origem. Volte a ligar o mesmo disco e tente novamente; a verificação é mantida.</translation>
    </message>
    <message>
        <source>De systeemhelper heeft geen toegang tot de bron. Controleer de systeemtoegang en probeer opnieuw.</source>
        <translation>O assistente do sistema não tem acesso à origem. Verifique o acesso do sistema e tente novamente.</translation>
    </message>
    <message>
        <source>Er is onvoldoende tijdelijke opslagruimte. Maak ruimte vrij op de werkschijf en probeer opnieuw.</source>
        <translation>Não há espaço de armazenamento temporário suficiente. Liberte espaço no disco de trabalho e tente novamente.</translation>
    </message>
    <message>
        <source>Het scancheckpoint kan niet worden gelezen met deze engine. Werk de app en systeemhelper samen bij; de scan is behouden.</source>
        <translation>O ponto de controlo da verificação não pode ser lido com este motor. Atualize a app e o assistente do sistema em conjunto; a verificação é mantida.</translation>
    </message>
    <message>
        <source>De opnieuw aangesloten bron kon niet worden bevestigd. Controleer of dezelfde schijf is aangesloten en probeer opnieuw; de scan is behouden.</source>
        <translation>Não foi possível confirmar a origem ligada novamente. Verifique se está ligado o mesmo disco e tente novamente; a verificação é mantida.</translation>
    </message>
    <message>
        <source>Deze scan heeft zijn grens voor mogelijke beelden bereikt. De resultaten zijn bewaard, maar de voorbereiding kan dit onvolledige rapport niet gebruiken. Opnieuw voorbereiden lost dit niet op.</source>
        <translation>Esta verificação atingiu o limite de fotogramas possíveis. Os resultados são mantidos, mas a preparação não pode usar este relatório incompleto. Preparar novamente não resolve isto.</translation>
    </message>
    <message>
        <source>De herstelcatalogus kon niet worden opgebouwd uit het scanrapport.</source>
        <translation>Não foi possível criar o catálogo de recuperação a partir do relatório de verificação.</translation>
    </message>
    <message>
        <source>Het extractierapport ontbreekt of kan niet worden gelezen.</source>
        <translation>O relatório de extração está em falta ou não pode ser lido.</translation>
    </message>
    <message>
        <source>De tijdelijke voorbeeldbestanden konden niet aan de app worden overgedragen.</source>
        <translation>Não foi possível entregar os ficheiros temporários de pré-visualização à app.</translation>
    </message>
    <message>
        <source>De systeemhelper heeft het extractierapport of de tijdelijke bestanden afgekeurd.</source>
        <translation>O assistente do sistema rejeitou o relatório de extração ou os ficheiros temporários.</translation>
    </message>
    <message>
        <source>De scanengine kon de geselecteerde beelden niet uitlezen of valideren.</source>
        <translation>O motor de verificação não conseguiu ler nem validar os fotogramas selecionados.</translation>
    </message>
    <message>
        <source>De systeemhelper kon de extractie niet starten.</source>
        <translation>O assistente do sistema não conseguiu iniciar a extração.</translation>
    </message>
    <message>
        <source>De extractie is niet voltooid. De bron is niet gewijzigd.</source>
        <translation>A extração não foi concluída. A origem não foi alterada.</translation>
    </message>
    <message>
        <source>Schijfsessie beveiligen; even wachten tot het systeem de schijf vrijgeeft…</source>
        <translation>A proteger a sessão do disco; a aguardar que o sistema liberte o disco…</translation>
    </message>
    <message>
        <source>Herstelcatalogus opbouwen uit het scanrapport…</source>
        <translation>A criar o catálogo de recuperação a partir do relatório de verificação…</translation>
    </message>
    <message>
        <source>Schijf controleren. Volgende voorbeelden gebruiken deze controle zolang de schijfsessie geldig blijft.</source>
        <translation>A verificar o disco. As pré-visualizações seguintes usam esta verificação enquanto a sessão do disco for válida.</translation>
    </message>
    <message>
        <source>Bewaard scanrapport controleren…</source>
        <translation>A verificar o relatório de verificação guardado…</translation>
    </message>
    <message>
        <source>Bewaard scanrapport lezen…</source>
        <translation>A ler o relatório de verificação guardado…</translation>
    </message>
    <message>
        <source>Gevonden videogegevens indexeren…</source>
        <translation>A indexar os dados de vídeo encontrados…</translation>
    </message>
    <message>
        <source>Alleen de benodigde videoblokken controleren en beelden lezen…</source>
        <translation>A verificar apenas os blocos de vídeo necessários e a ler fotogramas…</translation>
    </message>
    <message>
        <source>Extractie voorbereiden…</source>
        <translation>A preparar a extração…</translation>
    </message>
    <message>
        <source>De schijf komt niet meer overeen met de opgeslagen scan waarop deze zoekactie voortbouwde. Die oude scan blijft bewaard, maar kan niet worden uitgebreid. Start een nieuwe scan van deze schijf.</source>
        <translation>O disco já não corresponde à verificação guardada em que esta pesquisa se baseava. Essa verificação antiga é mantida, mas não pode ser alargada. Inicie uma nova verificação deste disco.</translation>
    </message>
    <message>
        <source>De verbinding met de schijf is weggevallen. Sluit dezelfde schijf opnieuw aan en hervat; het gelezen deel blijft bewaard.</source>
        <translation>A ligação ao disco perdeu-se. Volte a ligar o mesmo disco e retome; a parte já lida é mantida.</translation>
    </message>
    <message>
        <source>Er is te weinig vrije ruimte op de interne schijf. Maak ruimte vrij en hervat.</source>
        <translation>Há pouco espaço livre no disco interno. Liberte espaço e retome.</translation>
    </message>
    <message>
        <source>De systeemhelper heeft geen toegang tot de schijf. Controleer de systeemtoegang en probeer opnieuw.</source>
        <translation>O assistente do sistema não tem acesso ao disco. Verifique o acesso do sistema e tente novamente.</translation>
    </message>
    <message>
        <source>De vorige zoekopdracht is mislukt. Probeer het opnieuw.</source>
        <translation>A pesquisa anterior falhou. Tente novamente.</translation>
    </message>
    <message>
        <source>Dit referentiebestand gebruikt variabele beeldtiming die nog niet wordt ondersteund. Kies een intact BRAW-referentiebestand met constante beeldtiming van dezelfde camera.</source>
        <translation>Este ficheiro de referência usa uma temporização de fotogramas variável que ainda não é suportada. Escolha um ficheiro de referência BRAW intacto com temporização constante da mesma câmara.</translation>
    </message>
    <message>
        <source>Geen intacte video met dezelfde beeldgrootte (%@ × %@) gevonden om de container van te lenen.</source>
        <translation>Não foi encontrado nenhum vídeo intacto com o mesmo tamanho de fotograma (%@ × %@) para usar o seu contentor.</translation>
    </message>
    <message>
        <source>Annuleren…</source>
        <translation>A cancelar…</translation>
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
        <translation>Não conecte nenhum disco agora: o Reelkeep não alcança o assistente do sistema e não sabe se um disco novo será aberto somente para leitura. Um disco já aberto somente para leitura continua assim até você desconectá-lo.</translation>
    </message>
    <message>
        <source>De systeemhelper start. Wacht even met aansluiten.</source>
        <translation>O assistente do sistema está iniciando. Espere um pouco antes de conectar.</translation>
    </message>
    <message>
        <source>Wacht even met aansluiten: Reelkeep zet het alleen-lezen openen van schijven aan.</source>
        <translation>Espere um pouco antes de conectar: o Reelkeep está ativando a abertura de discos somente para leitura.</translation>
    </message>
    <message>
        <source>Nog geen bescherming</source>
        <translation>Ainda sem proteção</translation>
    </message>
    <message>
        <source>Bescherming niet bevestigd</source>
        <translation>Proteção não confirmada</translation>
    </message>
    <message>
        <source>Schijf niet beschermd</source>
        <translation>Disco não protegido</translation>
    </message>
    <message>
        <source>Bron alleen-lezen</source>
        <translation>Origem somente leitura</translation>
    </message>
    <message>
        <source>Sluit de oorspronkelijke schijf opnieuw aan.</source>
        <translation>Volte a ligar o disco original.</translation>
    </message>
    <message>
        <source>De doelschijf kon niet veilig worden vastgesteld.</source>
        <translation>Não foi possível identificar com segurança o disco de destino.</translation>
    </message>
    <message>
        <source>De selectie is te groot.</source>
        <translation>A seleção é demasiado grande.</translation>
    </message>
    <message>
        <source>Vrije ruimte kon niet worden gecontroleerd.</source>
        <translation>Não foi possível verificar o espaço livre.</translation>
    </message>
    <message>
        <source>Naar deze schijf kan niet worden geschreven: hij is alleen-lezen geopend. Beschermt Reelkeep hem als herstelschijf, kies hem dan op het eerste scherm, kies ‘Klaar met deze schijf’ en sluit hem opnieuw aan.</source>
        <translation>Não é possível escrever neste disco: está aberto só para leitura. Se o Reelkeep o estiver a proteger como disco de recuperação, escolha-o no primeiro ecrã, escolha ‘Concluído com este disco’ e volte a ligá-lo.</translation>
    </message>
    <message>
        <source>Kies een map op een andere schijf.</source>
        <translation>Escolha uma pasta noutro disco.</translation>
    </message>
    <message>
        <source>Er is geen werkmap ingesteld, dus de uitvoermap kan niet worden gebruikt. Kies in Instellingen een werkmap.</source>
        <translation>Não está definida nenhuma pasta de trabalho, por isso a pasta de saída não pode ser usada. Escolha uma pasta de trabalho nas Definições.</translation>
    </message>
    <message>
        <source>Onvoldoende vrije ruimte op de doelschijf: %@ nodig, %@ vrij.</source>
        <translation>Espaço livre insuficiente no disco de destino: %@ necessários, %@ livres.</translation>
    </message>
    <message>
        <source>Onvoldoende vrije ruimte op de schijf van de werkmap: %@ nodig, %@ vrij. Maak ruimte vrij of kies in Instellingen een andere werkmap.</source>
        <translation>Espaço livre insuficiente no disco da pasta de trabalho: %@ necessários, %@ livres. Liberte espaço ou escolha outra pasta de trabalho nas Definições.</translation>
    </message>
    <message>
        <source>Onvoldoende vrije ruimte op de systeemschijf van deze computer: Reelkeep heeft daar tijdelijk %@ nodig en er is %@ vrij. Maak ruimte vrij of exporteer minder tegelijk.</source>
        <translation>Espaço livre insuficiente no disco do sistema deste computador: o Reelkeep precisa temporariamente de %@ e há %@ livres. Liberte espaço ou exporte menos de cada vez.</translation>
    </message>
    <message>
        <source>Fysieke extractiestatus kon niet worden vernieuwd: %@</source>
        <translation>Não foi possível atualizar o estado da extração física: %@</translation>
    </message>
    <message>
        <source>De exacte frame-extractie is klaar en gehasht. De volgende stap maakt hiervan een valide BRAW-container en preview.</source>
        <translation>A extração exata de fotogramas está concluída e com hash. O passo seguinte transforma-a num contentor BRAW válido e numa pré-visualização.</translation>
    </message>
    <message>
        <source>Fysieke extractiestatus kon niet worden gelezen: %@</source>
        <translation>Não foi possível ler o estado das extrações físicas: %@</translation>
    </message>
    <message>
        <source>Fysieke videogroep #%@ is gekozen en kan nu uitsluitend-lezen worden geëxtraheerd.</source>
        <translation>O grupo de vídeo físico n.º %@ foi escolhido e pode agora ser extraído só em leitura.</translation>
    </message>
    <message>
        <source>Kies eerst één gevonden videogroep.</source>
        <translation>Escolha primeiro um dos grupos de vídeo encontrados.</translation>
    </message>
    <message>
        <source>Groep #%@ wordt nu opnieuw gevalideerd en exact uitgelezen. Dit bewijsbestand is nog geen afspeelbare BRAW.</source>
        <translation>O grupo n.º %@ está a ser novamente validado e lido com exatidão. Este ficheiro de prova ainda não é um BRAW reproduzível.</translation>
    </message>
    <message>
        <source>De fysieke extractie kon niet starten: %@</source>
        <translation>Não foi possível iniciar a extração física: %@</translation>
    </message>
    <message>
        <source>Fysieke scanstatus kon niet worden vernieuwd: %@</source>
        <translation>Não foi possível atualizar o estado da análise física: %@</translation>
    </message>
    <message>
        <source>Kies eerst de fysieke schijf die je wilt scannen.</source>
        <translation>Escolha primeiro o disco físico que pretende analisar.</translation>
    </message>
    <message>
        <source>De automatische veiligheidscontrole van de schijf is niet geslaagd.</source>
        <translation>A verificação de segurança automática do disco não foi aprovada.</translation>
    </message>
    <message>
        <source>Controleer de geselecteerde fysieke schijf vlak vóór de scan.</source>
        <translation>Verifique o disco físico selecionado imediatamente antes da análise.</translation>
    </message>
    <message>
        <source>De fysieke read-only scan is gestart. De schijf blijft ontkoppeld; checkpoint en rapport staan in beveiligde systeemopslag.</source>
        <translation>A análise física só de leitura foi iniciada. O disco permanece desmontado; o ponto de controlo e o relatório ficam no armazenamento protegido do sistema.</translation>
    </message>
    <message>
        <source>De fysieke scan kon niet starten: %@</source>
        <translation>Não foi possível iniciar a análise física: %@</translation>
    </message>
    <message>
        <source>Fysieke scanstatus kon niet worden gelezen: %@</source>
        <translation>Não foi possível ler o estado das análises físicas: %@</translation>
    </message>
    <message>
        <source>Annuleren is mislukt: %@</source>
        <translation>O cancelamento falhou: %@</translation>
    </message>
    <message>
        <source>Hervatten is mislukt: %@</source>
        <translation>A retoma falhou: %@</translation>
    </message>
    <message>
        <source>De scan is hervat vanaf het brongebonden checkpoint.</source>
        <translation>A análise foi retomada a partir do ponto de controlo associado à origem.</translation>
    </message>
    <message>
        <source>Jobs konden niet worden geladen: %@</source>
        <translation>Não foi possível carregar os trabalhos: %@</translation>
    </message>
    <message>
        <source>Kies eerst een bronbestand.</source>
        <translation>Escolha primeiro um arquivo de origem.</translation>
    </message>
    <message>
        <source>De werkmap is nog niet beschikbaar.</source>
        <translation>A pasta de trabalho ainda não está disponível.</translation>
    </message>
    <message>
        <source>Kies eerst de bron voordat je een werkmap kiest.</source>
        <translation>Escolha a origem antes de escolher uma pasta de trabalho.</translation>
    </message>
    <message>
        <source>Job %@ is veilig aangemaakt.</source>
        <translation>O trabalho %@ foi criado com segurança.</translation>
    </message>
    <message>
        <source>Bestandsmachtiging kon niet worden bewaard: %@</source>
        <translation>Não foi possível salvar a permissão do arquivo: %@</translation>
    </message>
    <message>
        <source>Kies beschadigd BRAW-bestand</source>
        <translation>Escolher arquivo BRAW danificado</translation>
    </message>
    <message>
        <source>Kies forensische image</source>
        <translation>Escolher imagem forense</translation>
    </message>
    <message>
        <source>Kies optionele gezonde BRAW-referentie</source>
        <translation>Escolher referência BRAW íntegra opcional</translation>
    </message>
    <message>
        <source>Audio van de gezonde referentie kon niet veilig worden geprofileerd: %@</source>
        <translation>Não foi possível perfilar com segurança o áudio da referência íntegra: %@</translation>
    </message>
    <message>
        <source>Kies bestaande Reelkeep-werkmap</source>
        <translation>Escolher pasta de trabalho do Reelkeep existente</translation>
    </message>
    <message>
        <source>Werkmapmachtiging kon niet worden bewaard: %@</source>
        <translation>Não foi possível salvar a permissão da pasta de trabalho: %@</translation>
    </message>
    <message>
        <source>Groep %@ is als exact framepakket geëxtraheerd.</source>
        <translation>O grupo %@ foi extraído como pacote exato de fotogramas.</translation>
    </message>
    <message>
        <source>Video-only BRAW voor groep %@ is opgebouwd en structureel gevalideerd.</source>
        <translation>O BRAW só de vídeo do grupo %@ foi criado e validado estruturalmente.</translation>
    </message>
    <message>
        <source>De officiële Blackmagic RAW SDK decodeerde alle gekozen controleframes.</source>
        <translation>O SDK oficial do Blackmagic RAW descodificou todos os fotogramas de controlo escolhidos.</translation>
    </message>
    <message>
        <source>SDK-validatie is afgerond, maar minimaal één controleframe faalde.</source>
        <translation>A validação com o SDK terminou, mas pelo menos um fotograma de controlo falhou.</translation>
    </message>
    <message>
        <source>Watermerkpreview met %@ verspreide beelden is klaar.</source>
        <translation>A pré-visualização com marca de água de %@ imagens distribuídas está pronta.</translation>
    </message>
    <message>
        <source>Diagnoserapport kon niet veilig worden geladen: %@</source>
        <translation>Não foi possível carregar o relatório de diagnóstico com segurança: %@</translation>
    </message>
    <message>
        <source>De nieuwe BRAW is gevalideerd en de watermerkpreview staat klaar.</source>
        <translation>O novo BRAW está validado e a pré-visualização com marca de água está pronta.</translation>
    </message>
    <message>
        <source>De nieuwe BRAW is structureel én met de officiële SDK gevalideerd.</source>
        <translation>O novo BRAW está validado estruturalmente e com o SDK oficial.</translation>
    </message>
    <message>
        <source>Minimaal één SDK-controleframe kon niet betrouwbaar worden verwerkt.</source>
        <translation>Pelo menos um fotograma de controlo do SDK não pôde ser processado de forma fiável.</translation>
    </message>
    <message>
        <source>De nieuwe BRAW wacht op de officiële SDK-eindcontrole.</source>
        <translation>O novo BRAW aguarda o controlo final com o SDK oficial.</translation>
    </message>
    <message>
        <source>Gevalideerde frames zijn verzameld; containeropbouw volgt.</source>
        <translation>Os fotogramas validados foram recolhidos; segue-se a criação do contentor.</translation>
    </message>
    <message>
        <source>Kies een gevonden videogroep en start het herstel.</source>
        <translation>Escolha um grupo de vídeo encontrado e inicie a recuperação.</translation>
    </message>
    <message>
        <source>De scan is niet voltooid.</source>
        <translation>A análise não foi concluída.</translation>
    </message>
    <message>
        <source>Herstel voltooid: de nieuwe BRAW en watermerkpreview staan klaar.</source>
        <translation>Recuperação concluída: o novo BRAW e a pré-visualização com marca de água estão prontos.</translation>
    </message>
    <message>
        <source>Fysiek herstel stopte veilig: %@</source>
        <translation>A recuperação física parou com segurança: %@</translation>
    </message>
    <message>
        <source>De herstelmap is geen bestaande lokale map.</source>
        <translation>A pasta de recuperação não é uma pasta local existente.</translation>
    </message>
    <message>
        <source>Groep #%@ is als video-only BRAW opgebouwd, door de officiële SDK gevalideerd en als watermerkpreview klaargezet.</source>
        <translation>O grupo n.º %@ foi reconstruído como BRAW só de vídeo, validado pelo SDK oficial e preparado como pré-visualização com marca d’água.</translation>
    </message>
    <message>
        <source>Onderbroken bij afsluiten. Je kunt het voorbeeld opnieuw proberen; de scan is behouden.</source>
        <translation>Interrompido ao encerrar. Você pode tentar a pré-visualização de novo; a varredura foi mantida.</translation>
    </message>
    <message>
        <source>Vorige herstelpoging onderbroken. De scan en eerdere gecontroleerde uitvoer zijn behouden.</source>
        <translation>A tentativa de restauração anterior foi interrompida. A varredura e as saídas verificadas anteriores foram mantidas.</translation>
    </message>
    <message>
        <source>Vorige selectie hersteld. Controleer de bestemming en ga verder.</source>
        <translation>Seleção anterior restaurada. Confira o destino e continue.</translation>
    </message>
    <message>
        <source>De sessie blijft in het geheugen. Sluit de oorspronkelijke bron aan en kies een werkmap op een andere schijf om de voortgang te bewaren. %@</source>
        <translation>A sessão fica na memória. Conecte a fonte original e escolha uma pasta de trabalho em outro disco para guardar o progresso. %@</translation>
    </message>
    <message>
        <source>De sessie is groter dan 4 MiB.</source>
        <translation>A sessão é maior que 4 MiB.</translation>
    </message>
    <message>
        <source>Niet alle vondsten konden worden geladen: %@</source>
        <translation>Não foi possível carregar todos os achados: %@</translation>
    </message>
    <message>
        <source>Er loopt nog een scan, voorbereiding of export. Wacht tot die klaar is of stop die eerst.</source>
        <translation>Ainda está em curso uma análise, uma preparação ou uma exportação. Aguarde que termine ou pare-a primeiro.</translation>
    </message>
    <message>
        <source>De systeemhelper kon zijn gegevens niet verwijderen. Kies eerst ‘Systeemhelper bijwerken’ en probeer het opnieuw.</source>
        <translation>O assistente do sistema não conseguiu remover os seus dados. Escolha primeiro ‘Atualizar o assistente do sistema’ e tente novamente.</translation>
    </message>
    <message>
        <source>De systeemhelper kon dit niet verwijderen: %@. Verwijder het zo nodig zelf, met beheerdersrechten.</source>
        <translation>O assistente do sistema não conseguiu remover isto: %@. Remova-o manualmente se necessário, com direitos de administrador.</translation>
    </message>
    <message>
        <source>De systeemhelper kon zijn opgeslagen gegevens niet verwijderen. Verwijder ze zo nodig zelf, met beheerdersrechten.</source>
        <translation>O assistente do sistema não conseguiu remover os dados guardados. Remova-os manualmente se necessário, com direitos de administrador.</translation>
    </message>
    <message>
        <source>De systeemhelper staat uit en kon zijn opgeslagen gegevens niet verwijderen: %@. Zet hem aan en probeer het opnieuw, of verwijder het zelf met beheerdersrechten.</source>
        <translation>O assistente do sistema está desligado e não conseguiu remover os dados guardados: %@. Ligue-o e tente novamente, ou remova-os manualmente com direitos de administrador.</translation>
    </message>
    <message>
        <source>Niet alles in de gegevensmap kon worden verwijderd: %@.</source>
        <translation>Não foi possível remover tudo da pasta de dados: %@.</translation>
    </message>
    <message>
        <source>Reelkeep kon niet naar de prullenmand. Verwijder %@ met beheerdersrechten of met het pakketbeheer van je systeem.</source>
        <translation>Não foi possível mover o Reelkeep para o lixo. Remova %@ com direitos de administrador ou com o gestor de pacotes do seu sistema.</translation>
    </message>
    <message>
        <source>Zoeken naar updates mislukte: de updateserver verwees naar een onveilig of ander adres.</source>
        <translation>A procura de atualizações falhou: o servidor de atualizações redirecionou para um endereço inseguro ou diferente.</translation>
    </message>
    <message>
        <source>Zoeken naar updates mislukte: het updatebericht is groter dan toegestaan.</source>
        <translation>A procura de atualizações falhou: o aviso de atualização é maior do que o permitido.</translation>
    </message>
    <message>
        <source>Zoeken naar updates mislukte: de updateserver is niet bereikbaar.</source>
        <translation>A procura de atualizações falhou: o servidor de atualizações não está acessível.</translation>
    </message>
    <message>
        <source>De download van de update mislukte: de server verwees naar een onveilig of ander adres.</source>
        <translation>A transferência da atualização falhou: o servidor redirecionou para um endereço inseguro ou diferente.</translation>
    </message>
    <message>
        <source>De download van de update mislukte: het bestand is niet zo groot als aangekondigd. Er is niets bewaard.</source>
        <translation>A transferência da atualização falhou: o ficheiro não tem o tamanho anunciado. Nada foi guardado.</translation>
    </message>
    <message>
        <source>De download van de update mislukte: de controlesom van het bestand klopt niet. Er is niets bewaard.</source>
        <translation>A transferência da atualização falhou: a soma de verificação do ficheiro não corresponde. Nada foi guardado.</translation>
    </message>
    <message>
        <source>De download van de update mislukte: er kon niet in de downloadmap worden geschreven.</source>
        <translation>A transferência da atualização falhou: não foi possível escrever na pasta de transferências.</translation>
    </message>
    <message>
        <source>De download van de update mislukte: de server is niet bereikbaar. Er is niets bewaard.</source>
        <translation>A transferência da atualização falhou: o servidor não está acessível. Nada foi guardado.</translation>
    </message>
    <message>
        <source>Video %@: exacte beelden veilig uitlezen…</source>
        <translation>Vídeo %@: a ler com segurança as imagens exatas…</translation>
    </message>
    <message>
        <source>Video %@: exacte beelden veilig uitlezen… %@</source>
        <translation>Vídeo %@: a ler com segurança as imagens exatas… %@</translation>
    </message>
    <message>
        <source>Eerder beschikbaar voorbeeld staat niet meer in de cache. Maak het opnieuw met de bewaarde scan.</source>
        <translation>A pré-visualização feita antes já não está na cache. Crie-a novamente a partir da análise guardada.</translation>
    </message>
    <message>
        <source>De controle van de beelden is gestopt.</source>
        <translation>A verificação dos quadros foi interrompida.</translation>
    </message>
    <message>
        <source>Video %@: alle beelden controleren (%@ van %@)…</source>
        <translation>Vídeo %@: a verificar todos os quadros (%@ de %@)…</translation>
    </message>
    <message>
        <source>Het bestand kon niet worden bewaard omdat de bestandsnaam ongeldig is.</source>
        <translation>Não foi possível guardar o ficheiro porque o nome do ficheiro é inválido.</translation>
    </message>
    <message>
        <source>Het bestand kon niet worden bewaard.</source>
        <translation>Não foi possível guardar o ficheiro.</translation>
    </message>
    <message>
        <source>Voorbeeld kon niet worden gelezen.</source>
        <translation>Não foi possível ler a pré-visualização.</translation>
    </message>
    <message>
        <source>STEEKPROEVEN · GEEN DOORLOPENDE VIDEO</source>
        <translation>AMOSTRAS · NÃO É VÍDEO CONTÍNUO</translation>
    </message>
    <message>
        <source>Je keuze kon niet worden bewaard. Controleer de vrije ruimte op deze computer.</source>
        <translation>Não foi possível guardar a sua escolha. Verifique o espaço livre neste computador.</translation>
    </message>
    <message>
        <source>Je eerdere keuze kon niet worden gelezen. Kies de delen die je wilt bewaren opnieuw.</source>
        <translation>Não foi possível ler a sua escolha anterior. Escolha novamente as partes que quer manter.</translation>
    </message>
    <message>
        <source>Dit deel is voorbereid door een eerdere versie van Reelkeep en kan niet worden geëxporteerd. Bereid je beelden opnieuw voor om het te kiezen.</source>
        <translation>Esta parte foi preparada por uma versão anterior do Reelkeep e não pode ser exportada. Prepare novamente as suas imagens para a escolher.</translation>
    </message>
    <message>
        <source>Dit deel wordt bijgewerkt door de voorbereiding. Kies het zo meteen opnieuw.</source>
        <translation>Esta parte está a ser atualizada pela preparação. Escolha-a novamente daqui a pouco.</translation>
    </message>
    <message>
        <source>Je scan is bewaard. Bereid scènes voor vanuit de beeldposities die erin staan.</source>
        <translation>A sua verificação foi guardada. Prepare cenas a partir das posições de fotogramas que ela contém.</translation>
    </message>
    <message>
        <source>Het voorbereiden is onderbroken. Ga verder om de bewaarde beelden opnieuw te gebruiken.</source>
        <translation>A preparação foi interrompida. Continue para reutilizar os fotogramas guardados.</translation>
    </message>
    <message>
        <source>De voortgang kon niet worden bewaard: %@</source>
        <translation>Não foi possível guardar o progresso: %@</translation>
    </message>
    <message>
        <source>Voorbereiden gepauzeerd. Je bewaarde beelden worden opnieuw gebruikt als je verdergaat.</source>
        <translation>Preparação em pausa. Os seus fotogramas guardados serão reutilizados quando continuar.</translation>
    </message>
    <message>
        <source>Gepauzeerd: je schijf is niet beschikbaar. Ze is losgekoppeld, of de computer is in slaap gegaan. Het voorbereiden gaat vanzelf verder als de schijf terug is.</source>
        <translation>Em pausa: o seu disco não está disponível. Foi desligado ou o computador entrou em repouso. A preparação continua sozinha quando o disco voltar.</translation>
    </message>
    <message>
        <source>Je keuze kon niet worden bewaard: %@</source>
        <translation>Não foi possível guardar a sua escolha: %@</translation>
    </message>
    <message>
        <source>Beelden ophalen mislukt: %@</source>
        <translation>Não foi possível obter as imagens: %@</translation>
    </message>
    <message>
        <source>De beelden konden niet van de schijf worden gelezen.</source>
        <translation>Não foi possível ler as imagens do disco.</translation>
    </message>
    <message>
        <source>Toon beelden</source>
        <translation>Mostrar imagens</translation>
    </message>
    <message>
        <source>Beelden ophalen…</source>
        <translation>A obter imagens…</translation>
    </message>
    <message>
        <source>Veilig lokaal herstel</source>
        <translation>Recuperação local segura</translation>
    </message>
    <message>
        <source>Je bron blijft ongewijzigd</source>
        <translation>A sua origem permanece inalterada</translation>
    </message>
    <message>
        <source>Beveiligd</source>
        <translation>Protegido</translation>
    </message>
    <message>
        <source>Audio van gezonde referentie controleren…</source>
        <translation>A verificar o áudio da referência saudável…</translation>
    </message>
    <message>
        <source>Audio-profiel bevestigd: %@ kanalen · %@-bit PCM · %@ Hz</source>
        <translation>Perfil de áudio confirmado: %@ canais · PCM de %@ bits · %@ Hz</translation>
    </message>
    <message>
        <source>Dit bevestigt alleen de referentieparameters. Audio op de beschadigde schijf moet nog apart op eigendom, continuïteit en synchronisatie worden bewezen.</source>
        <translation>Isto confirma apenas os parâmetros de referência. O áudio no disco danificado ainda tem de ser comprovado separadamente quanto a pertença, continuidade e sincronização.</translation>
    </message>
    <message>
        <source>Referentie-audio is niet geschikt voor de huidige PCM24-analyse.</source>
        <translation>O áudio de referência não é adequado para a análise PCM24 atual.</translation>
    </message>
    <message>
        <source>Ontkoppeld</source>
        <translation>Desmontado</translation>
    </message>
    <message>
        <source>Nog gekoppeld</source>
        <translation>Ainda montado</translation>
    </message>
    <message>
        <source>Geselecteerd</source>
        <translation>Selecionado</translation>
    </message>
    <message>
        <source>Selecteer deze schijf als bron voor een read-only scan.</source>
        <translation>Selecione este disco como origem para uma análise só de leitura.</translation>
    </message>
    <message>
        <source>vereist</source>
        <translation>obrigatório</translation>
    </message>
    <message>
        <source>Niet geselecteerd</source>
        <translation>Não selecionado</translation>
    </message>
    <message>
        <source>Kies…</source>
        <translation>Escolher…</translation>
    </message>
    <message>
        <source>Geen werkmap beschikbaar</source>
        <translation>Nenhuma pasta de trabalho disponível</translation>
    </message>
    <message>
        <source>Niet geladen</source>
        <translation>Não carregado</translation>
    </message>
    <message>
        <source>Niet geregistreerd</source>
        <translation>Não registado</translation>
    </message>
    <message>
        <source>Ingeschakeld</source>
        <translation>Ativado</translation>
    </message>
    <message>
        <source>Goedkeuring vereist</source>
        <translation>Aprovação necessária</translation>
    </message>
    <message>
        <source>Registratie nodig</source>
        <translation>Registo necessário</translation>
    </message>
    <message>
        <source>Hulp nodig? Schrijf naar %@</source>
        <translation>Precisa de ajuda? Escreva para %@</translation>
    </message>
    <message>
        <source>Instellingen</source>
        <translation>Definições</translation>
    </message>
    <message>
        <source>Over Reelkeep</source>
        <translation>Sobre o Reelkeep</translation>
    </message>
    <message>
        <source>Reelkeep Help</source>
        <translation>Ajuda do Reelkeep</translation>
    </message>
    <message>
        <source>De resultaten van de scan worden nog geladen. Ga verder met voorbereiden als dat klaar is.</source>
        <translation>Os resultados da análise ainda estão a ser carregados. Continue a preparação quando terminar.</translation>
    </message>
    <message>
        <source>Niet alle groepen van de scan konden worden geladen. Ga verder met voorbereiden om het opnieuw te proberen; een nieuwe scan is niet nodig.</source>
        <translation>Não foi possível carregar todos os grupos da análise. Continue a preparação para tentar de novo; não é necessária uma nova análise.</translation>
    </message>
    <message>
        <source>Het voorbereiden staat op pauze. Je bewaarde beelden worden weer gebruikt als je verdergaat.</source>
        <translation>A preparação está em pausa. Os seus fotogramas guardados voltarão a ser usados quando continuar.</translation>
    </message>
    <message>
        <source>Je gekozen opnamen zijn voorbereid. Kies meer opnamen, of bereid alle beelden voor.</source>
        <translation>As gravações escolhidas estão preparadas. Escolha mais gravações ou prepare todas as imagens.</translation>
    </message>
    <message>
        <source>Er zijn geen afspeelbare delen voorbereid. Je scan is bewaard; bekijk de details hieronder.</source>
        <translation>Não foi preparada nenhuma parte reproduzível. A sua análise está guardada; veja os detalhes abaixo.</translation>
    </message>
    <message>
        <source>Je delen zijn klaar. Kies de momenten die je wilt bewaren.</source>
        <translation>As suas partes estão prontas. Escolha os momentos que quer guardar.</translation>
    </message>
    <message>
        <source>De delen zijn klaar om te bekijken. Sommige opnamen hebben aandacht nodig; zie de details hieronder.</source>
        <translation>As partes estão prontas para ver. Algumas gravações precisam de atenção; veja os detalhes abaixo.</translation>
    </message>
    <message>
        <source>Opname %@: %@</source>
        <translation>Gravação %@: %@</translation>
    </message>
    <message>
        <source>Oude bestandsmachtigingen konden niet worden hersteld; fysieke-schijfdetectie gaat wel door.</source>
        <translation>Não foi possível restaurar as permissões de arquivo anteriores; a detecção de discos físicos continua.</translation>
    </message>
    <message>
        <source>Een eerder gekozen map is nu niet bereikbaar, bijvoorbeeld op een schijf die niet is aangesloten. Tot die er weer is gebruikt Reelkeep de standaardmappen.</source>
        <translation>Uma pasta escolhida anteriormente não está acessível agora, por exemplo num disco que não está conectado. Até que volte, o Reelkeep usa as pastas padrão.</translation>
    </message>
    <message>
        <source>De standaardwerkmap kon niet worden voorbereid: %@</source>
        <translation>Não foi possível preparar a pasta de trabalho padrão: %@</translation>
    </message>
    <message>
        <source>De systeemhelper is bijgewerkt. Je bestaande scans blijven bewaard.</source>
        <translation>O assistente do sistema foi atualizado. As suas verificações existentes são mantidas.</translation>
    </message>
    <message>
        <source>Diagnostiek bewaren</source>
        <translation>Guardar diagnóstico</translation>
    </message>
    <message>
        <source>Deze scan kon niet worden verwijderd: %@</source>
        <translation>Não foi possível eliminar esta análise: %@</translation>
    </message>
    <message>
        <source>Deze scan kon niet worden verwijderd; er wordt nog aan gewerkt.</source>
        <translation>Não foi possível eliminar esta análise; ainda está a ser processada.</translation>
    </message>
    <message>
        <source>Scan verwijderd; %@ vrijgemaakt. De schijf zelf is niet gewijzigd.</source>
        <translation>Análise eliminada; %@ libertados. O próprio disco não foi alterado.</translation>
    </message>
    <message>
        <source>Het voorbeeld kon niet starten. Controleer de bron en de voltooide scan en probeer opnieuw.</source>
        <translation>Não foi possível iniciar a pré-visualização. Verifique a origem e a análise concluída e tente novamente.</translation>
    </message>
    <message>
        <source>De werkmap van Reelkeep is niet beschikbaar.</source>
        <translation>A pasta de trabalho do Reelkeep não está disponível.</translation>
    </message>
    <message>
        <source>Voorbeeld mislukt: %@</source>
        <translation>Falha na pré-visualização: %@</translation>
    </message>
    <message>
        <source>Voorbeeld geannuleerd.</source>
        <translation>Pré-visualização cancelada.</translation>
    </message>
    <message>
        <source>Video %@: voorbeeld opbouwen met profiel %@…</source>
        <translation>Vídeo %@: a criar a pré-visualização com o perfil %@…</translation>
    </message>
    <message>
        <source>De opgebouwde BRAW bevat niet exact de gevonden beelden.</source>
        <translation>O BRAW reconstruído não contém exatamente os fotogramas encontrados.</translation>
    </message>
    <message>
        <source>Een deel van de voorbeeldbeelden is beschikbaar. Probeer opnieuw voor de ontbrekende beelden.</source>
        <translation>Parte das imagens da pré-visualização está disponível. Tente novamente para as que faltam.</translation>
    </message>
    <message>
        <source>Stoppen is niet bevestigd. De achtergrondopdracht kan nog actief zijn.</source>
        <translation>A paragem não foi confirmada. A tarefa em segundo plano pode ainda estar ativa.</translation>
    </message>
    <message>
        <source>Automatisch voorbeeld overgeslagen om opslag te begrenzen. Je kunt het later zelf starten.</source>
        <translation>A pré-visualização automática foi ignorada para limitar o armazenamento. Pode iniciá-la mais tarde.</translation>
    </message>
    <message>
        <source>Achtergrondopdracht stoppen…</source>
        <translation>A parar a tarefa em segundo plano…</translation>
    </message>
    <message>
        <source>Video %@: nieuwe BRAW opbouwen met profiel %@…</source>
        <translation>Vídeo %@: a criar um novo BRAW com o perfil %@…</translation>
    </message>
    <message>
        <source>%@ van de %@ beelden konden niet volledig worden gedecodeerd. Het controlerapport is bewaard in %@.</source>
        <translation>Não foi possível descodificar totalmente %@ dos %@ fotogramas. O relatório de verificação foi guardado em %@.</translation>
    </message>
    <message>
        <source>Herstel mislukt: %@</source>
        <translation>A recuperação falhou: %@</translation>
    </message>
    <message>
        <source>Video %@: opslaan in %@…</source>
        <translation>Vídeo %@: a guardar em %@…</translation>
    </message>
    <message>
        <source>Alle %@ beelden gedecodeerd. Zonder audio; timing en kleur komen uit referentieprofiel %@. Beeldinhoud en opnamevolgorde zijn niet bevestigd.</source>
        <translation>Todos os %@ fotogramas foram descodificados. Sem áudio; o tempo e a cor vêm do perfil de referência %@. O conteúdo da imagem e a ordem de gravação não estão confirmados.</translation>
    </message>
    <message>
        <source>Kies eerst minimaal één video of bestand om te herstellen.</source>
        <translation>Escolha primeiro pelo menos um vídeo ou ficheiro para recuperar.</translation>
    </message>
    <message>
        <source>Blackmagic RAW is niet herbouwd: %@</source>
        <translation>O Blackmagic RAW não foi reconstruído: %@</translation>
    </message>
    <message>
        <source>Je Blackmagic RAW-opnamen worden herbouwd…</source>
        <translation>As suas gravações Blackmagic RAW estão a ser reconstruídas…</translation>
    </message>
    <message>
        <source>Controleer je herstelresultaten.</source>
        <translation>Verifique os resultados da recuperação.</translation>
    </message>
    <message>
        <source>Er is niets teruggehaald.</source>
        <translation>Nada foi recuperado.</translation>
    </message>
    <message>
        <source>%@ onderdeel is terug.</source>
        <translation>%@ item recuperado.</translation>
    </message>
    <message>
        <source>%@ onderdelen zijn terug.</source>
        <translation>%@ itens recuperados.</translation>
    </message>
    <message>
        <source>%@ bestand hersteld en opgeslagen in %@.</source>
        <translation>%@ ficheiro recuperado e guardado em %@.</translation>
    </message>
    <message>
        <source>%@ bestanden hersteld en opgeslagen in %@.</source>
        <translation>%@ ficheiros recuperados e guardados em %@.</translation>
    </message>
    <message>
        <source>%@ video hersteld en opgeslagen in %@.</source>
        <translation>%@ vídeo recuperado e guardado em %@.</translation>
    </message>
    <message>
        <source>%@ video's hersteld en opgeslagen in %@.</source>
        <translation>%@ vídeos recuperados e guardados em %@.</translation>
    </message>
    <message>
        <source>Herstel gestopt voordat iets werd opgeslagen.</source>
        <translation>A recuperação parou antes de guardar qualquer coisa.</translation>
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
        <translation>Áudio</translation>
    </message>
    <message>
        <source>Documenten</source>
        <translation>Documentos</translation>
    </message>
    <message>
        <source>Overig</source>
        <translation>Outros</translation>
    </message>
    <message>
        <source>Nog %@. Met “Alles” kies je deze ook.</source>
        <translation>Mais %@. «Tudo» também os escolhe.</translation>
    </message>
    <message>
        <source>Toon meer</source>
        <translation>Mostrar mais</translation>
    </message>
    <message>
        <source>Herbouwd</source>
        <translation>Reconstruído</translation>
    </message>
    <message>
        <source>%@ komt terug</source>
        <translation>Volta %@</translation>
    </message>
    <message>
        <source>%@ beeld komt terug</source>
        <translation>Volta %@ quadro</translation>
    </message>
    <message>
        <source>%@ beelden komen terug</source>
        <translation>Voltam %@ quadros</translation>
    </message>
    <message>
        <source>Video %@</source>
        <translation>Vídeo %@</translation>
    </message>
    <message>
        <source>Foto %@</source>
        <translation>Imagem %@</translation>
    </message>
    <message>
        <source>Geluid %@</source>
        <translation>Som %@</translation>
    </message>
    <message>
        <source>Document %@</source>
        <translation>Documento %@</translation>
    </message>
    <message>
        <source>zonder naam gevonden</source>
        <translation>encontrado sem nome</translation>
    </message>
    <message>
        <source>Stopping disk activity…</source>
        <translation>A parar a atividade do disco…</translation>
    </message>
    <message>
        <source>Keeping the disk protected while it ejects…</source>
        <translation>A manter o disco protegido durante a ejeção…</translation>
    </message>
    <message>
        <source>Waiting for disk reads to stop…</source>
        <translation>A aguardar que as leituras do disco parem…</translation>
    </message>
    <message>
        <source>Ejecting disk…</source>
        <translation>A ejetar o disco…</translation>
    </message>
    <message>
        <source>Reelkeep kon het uitwerpen niet voorbereiden. De schijf blijft alleen-lezen beschermd; probeer opnieuw.</source>
        <translation>O Reelkeep não conseguiu preparar a ejeção. O disco continua protegido só de leitura; tente novamente.</translation>
    </message>
    <message>
        <source>De schijf is nog in gebruik. Wacht tot de opdrachten zijn gestopt en probeer uitwerpen opnieuw.</source>
        <translation>O disco ainda está em uso. Aguarde até que as tarefas parem e tente ejetar novamente.</translation>
    </message>
    <message>
        <source>%@ is veilig uitgeworpen. Je kunt de kabel losmaken; je scan en bewaarde voorbeelden blijven behouden. De schijf blijft beschermd en opent de volgende keer weer alleen-lezen.</source>
        <translation>%@ foi ejetado em segurança. Pode desligar o cabo; a sua análise e as pré-visualizações guardadas são mantidas. O disco continua protegido e volta a abrir só de leitura da próxima vez.</translation>
    </message>
    <message>
        <source>%@ is veilig uitgeworpen. Je kunt de kabel losmaken; je scan en bewaarde voorbeelden blijven behouden.</source>
        <translation>%@ foi ejetado em segurança. Pode desligar o cabo; a sua análise e as pré-visualizações guardadas são mantidas.</translation>
    </message>
    <message>
        <source>Gereed</source>
        <translation>Concluído</translation>
    </message>
    <message>
        <source>Bezig met zoeken…</source>
        <translation>A procurar…</translation>
    </message>
    <message>
        <source>Voorbereiden…</source>
        <translation>A preparar…</translation>
    </message>
    <message>
        <source>Klaar voor read-only scan</source>
        <translation>Pronto para uma análise só de leitura</translation>
    </message>
    <message>
        <source>Klaar (wordt bij de scan veilig ontkoppeld)</source>
        <translation>Pronto (será desmontado com segurança para a análise)</translation>
    </message>
    <message>
        <source>Controle vereist</source>
        <translation>Verificação necessária</translation>
    </message>
    <message>
        <source>De namen op deze schijf</source>
        <translation>Os nomes neste disco</translation>
    </message>
    <message>
        <source>konden niet worden gelezen</source>
        <translation>não puderam ser lidos</translation>
    </message>
    <message>
        <source>worden gelezen, ongeveer een minuut</source>
        <translation>a ser lidos, cerca de um minuto</translation>
    </message>
    <message>
        <source>gelezen</source>
        <translation>lido</translation>
    </message>
    <message>
        <source>nog niet gelezen</source>
        <translation>ainda não lido</translation>
    </message>
    <message>
        <source>De hele schijf, voor wat zijn naam kwijt is</source>
        <translation>O disco inteiro, para o que perdeu o nome</translation>
    </message>
    <message>
        <source>%@ van %@</source>
        <translation>%@ de %@</translation>
    </message>
    <message>
        <source>beoordelen wat er gevonden is</source>
        <translation>a avaliar o que foi encontrado</translation>
    </message>
    <message>
        <source>nog ongeveer %@</source>
        <translation>faltam cerca de %@</translation>
    </message>
    <message>
        <source>gestopt bij %@</source>
        <translation>parado em %@</translation>
    </message>
    <message>
        <source>gestopt</source>
        <translation>parado</translation>
    </message>
    <message>
        <source>Bestanden die hun naam kwijt zijn</source>
        <translation>Ficheiros que perderam o nome</translation>
    </message>
    <message>
        <source>er kon niet naar worden gezocht</source>
        <translation>não foi possível procurá-los</translation>
    </message>
    <message>
        <source>%@ gevonden</source>
        <translation>%@ encontrados</translation>
    </message>
    <message>
        <source>begint</source>
        <translation>a começar</translation>
    </message>
    <message>
        <source>niets gevonden</source>
        <translation>nada encontrado</translation>
    </message>
    <message>
        <source>nog niet gezocht</source>
        <translation>ainda não procurado</translation>
    </message>
    <message>
        <source>nadat de hele schijf is gelezen</source>
        <translation>depois de o disco inteiro ser lido</translation>
    </message>
    <message>
        <source>Blackmagic RAW-opnamen</source>
        <translation>Gravações Blackmagic RAW</translation>
    </message>
    <message>
        <source>%@ kon niet worden klaargemaakt</source>
        <translation>%@ não pôde ser preparada</translation>
    </message>
    <message>
        <source>%@ konden niet worden klaargemaakt</source>
        <translation>%@ não puderam ser preparadas</translation>
    </message>
    <message>
        <source>%@ van %@ klaar</source>
        <translation>%@ de %@ prontas</translation>
    </message>
    <message>
        <source>wacht op je schijf</source>
        <translation>à espera do seu disco</translation>
    </message>
    <message>
        <source>een eerste blik op elke opname</source>
        <translation>uma primeira olhadela a cada gravação</translation>
    </message>
    <message>
        <source>een eerste blik op %@ opname</source>
        <translation>uma primeira olhadela a %@ gravação</translation>
    </message>
    <message>
        <source>een eerste blik op %@ opnamen</source>
        <translation>uma primeira olhadela a %@ gravações</translation>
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
        <translation>à espera de ser preparadas</translation>
    </message>
    <message>
        <source>Blackmagic RAW · %@ · bewaard zoals je het eerder koos</source>
        <translation>Blackmagic RAW · %@ · guardado como você escolheu antes</translation>
    </message>
    <message>
        <source>Blackmagic RAW · %@ · zonder naam gevonden</source>
        <translation>Blackmagic RAW · %@ · encontrado sem nome</translation>
    </message>
    <message>
        <source>Opname %@</source>
        <translation>Gravação %@</translation>
    </message>
    <message>
        <source>ongeveer %@</source>
        <translation>cerca de %@</translation>
    </message>
    <message>
        <source>Wordt klaargemaakt</source>
        <translation>Sendo preparada</translation>
    </message>
    <message>
        <source>Wordt klaargemaakt · %@%%</source>
        <translation>Sendo preparada · %@%%</translation>
    </message>
    <message>
        <source>Wacht op zijn beurt</source>
        <translation>Aguardando a vez</translation>
    </message>
    <message>
        <source>Scannerselectie</source>
        <translation>Seleção do scanner</translation>
    </message>
    <message>
        <source>Geschikt</source>
        <translation>Elegível</translation>
    </message>
    <message>
        <source>Alleen bewijs</source>
        <translation>Apenas evidência</translation>
    </message>
    <message>
        <source>%@ bestand is precies zo gekopieerd als het op de schijf stond, en gecontroleerd tegen wat er is gelezen.</source>
        <translation>%@ arquivo foi copiado exatamente como estava no disco e conferido com o que foi lido.</translation>
    </message>
    <message>
        <source>%@ bestanden zijn precies zo gekopieerd als ze op de schijf stonden, en gecontroleerd tegen wat er is gelezen.</source>
        <translation>%@ arquivos foram copiados exatamente como estavam no disco e conferidos com o que foi lido.</translation>
    </message>
    <message>
        <source>%@ van %@ bestand is precies zo gekopieerd als het op de schijf stond.</source>
        <translation>%@ de %@ arquivo foi copiado exatamente como estava no disco.</translation>
    </message>
    <message>
        <source>%@ van %@ bestanden zijn precies zo gekopieerd als ze op de schijf stonden.</source>
        <translation>%@ de %@ arquivos foram copiados exatamente como estavam no disco.</translation>
    </message>
    <message>
        <source>BRAW-bestand</source>
        <translation>Arquivo BRAW</translation>
    </message>
    <message>
        <source>Schijfimage</source>
        <translation>Imagem de disco</translation>
    </message>
    <message>
        <source>Fysieke schijf</source>
        <translation>Disco físico</translation>
    </message>
    <message>
        <source>Beschadigd BRAW-bestand</source>
        <translation>Arquivo BRAW danificado</translation>
    </message>
    <message>
        <source>Forensische schijfimage</source>
        <translation>Imagem forense de disco</translation>
    </message>
    <message>
        <source>De systeemhelper kan de gekozen schijf ontkoppelen en een hervatbare read-only sectorscan uitvoeren. Rapport en checkpoint blijven in afgeschermde systeemopslag.</source>
        <translation>O auxiliar do sistema pode desmontar o disco escolhido e executar uma varredura de setores somente leitura que pode ser retomada. O relatório e o ponto de verificação ficam no armazenamento protegido do sistema.</translation>
    </message>
    <message>
        <source>Een forensische image werkt volledig binnen de veilige app-sandbox.</source>
        <translation>O Reelkeep lê uma imagem forense por conta própria, sem o auxiliar do sistema.</translation>
    </message>
    <message>
        <source>Video %@: intacte video %@ controleren…</source>
        <translation>Vídeo %@: a verificar o vídeo intacto %@…</translation>
    </message>
    <message>
        <source>Kies een map op een gezonde schijf met een intacte video van dezelfde camera en instellingen.</source>
        <translation>Escolha uma pasta num disco em bom estado com um vídeo intacto da mesma câmara e com as mesmas definições.</translation>
    </message>
    <message>
        <source>Reelkeep gebruikt de opnamen in %@ bij het herbouwen. Haal je opnamen opnieuw terug.</source>
        <translation>O Reelkeep usa as gravações em %@ na reconstrução. Recupere novamente as suas gravações.</translation>
    </message>
    <message>
        <source>In deze map staat geen hele opname die Reelkeep kan gebruiken. Kies een map met een opname van dezelfde camera, gemaakt met dezelfde instellingen.</source>
        <translation>Esta pasta não contém nenhuma gravação completa que o Reelkeep possa usar. Escolha uma pasta com uma gravação da mesma câmara, feita com as mesmas definições.</translation>
    </message>
    <message>
        <source>Intacte video&apos;s van dezelfde camera zoeken…</source>
        <translation>A procurar vídeos intactos da mesma câmara…</translation>
    </message>
    <message>
        <source>Video %@: officiële SDK-controle van beeld %@…</source>
        <translation>Vídeo %@: verificação oficial do SDK do fotograma %@…</translation>
    </message>
    <message>
        <source>Beeld %@ kon niet worden gedecodeerd.</source>
        <translation>Não foi possível descodificar o fotograma %@.</translation>
    </message>
    <message>
        <source>Er kon geen venster worden geopend om een map of bestand te kiezen.</source>
        <translation>Não foi possível abrir uma janela para escolher uma pasta ou um arquivo.</translation>
    </message>
    <message>
        <source>Reelkeep kon zichzelf niet naar %@ kopiëren. Laat een beheerder het daar als root installeren en open het vanaf daar.</source>
        <translation>O Reelkeep não conseguiu copiar-se para %@. Peça a um administrador que o instale lá como root e abra-o a partir daí.</translation>
    </message>
    <message>
        <source>De systeemhelper kon niet worden afgemeld (%@). Laat een beheerder hem afmelden: als root in een terminal dovrin-helper-registration unregister uitvoeren, uit de map Contents/Library/LaunchServices van Reelkeep.</source>
        <translation>Não foi possível anular o registo do assistente do sistema (%@). Peça a um administrador que o faça: executar dovrin-helper-registration unregister como root num terminal, a partir da pasta Contents/Library/LaunchServices do Reelkeep.</translation>
    </message>
    <message>
        <source>Op deze computer ontbreekt pkexec, waarmee Reelkeep om het wachtwoord van een beheerder vraagt. Laat een beheerder daarom dit commando als root uitvoeren in een terminal en kies daarna ‘Controleer opnieuw’:</source>
        <translation>Falta o pkexec neste computador, com o qual o Reelkeep pede a palavra-passe de um administrador. Por isso, peça a um administrador que execute este comando como root num terminal e depois escolha «Verificar novamente»:</translation>
    </message>
    <message>
        <source>Een beheerder kan de systeemhelper ook zelf registreren: voer dit commando als root uit in een terminal en kies daarna ‘Controleer opnieuw’:</source>
        <translation>Um administrador também pode registar o assistente do sistema por si próprio: execute este comando como root num terminal e depois escolha «Verificar novamente»:</translation>
    </message>
    <message>
        <source>Commando voor de beheerder</source>
        <translation>Comando para o administrador</translation>
    </message>
    <message>
        <source>Kopieer commando</source>
        <translation>Copiar comando</translation>
    </message>
    <message>
        <source>Sluit je schijf nog niet aan. Zonder systeemhelper koppelt Linux hem gewoon aan en kan het erop schrijven. Is hij al aangesloten, laat hem dan zitten en gebruik hem niet.</source>
        <translation>Não ligue ainda o seu disco. Sem o assistente do sistema, o Linux monta-o normalmente e pode escrever nele. Se já estiver ligado, deixe-o ficar e não o utilize.</translation>
    </message>
    <message>
        <source>Sluit je schijf pas nu aan. Schijven die je nu aansluit opent Reelkeep alleen-lezen, zodat Linux er niets op schrijft.</source>
        <translation>Ligue agora o seu disco. O Reelkeep abre só de leitura os discos que ligar agora, para que o Linux não escreva nada neles.</translation>
    </message>
    <message>
        <source>De standaardmap van Reelkeep op deze computer</source>
        <translation>A pasta padrão do Reelkeep neste computador</translation>
    </message>
    <message>
        <source>Linux laat de systeemhelper de schijf nog niet rechtstreeks lezen: systemd schermt zijn dienst af van schijven. Laat een beheerder dat opheffen en probeer de scan opnieuw.</source>
        <translation>O Linux ainda não deixa o assistente do sistema ler o disco diretamente: o systemd isola o seu serviço dos discos. Peça a um administrador que levante essa restrição e tente a análise novamente.</translation>
    </message>
    <message>
        <source>Deze build van Reelkeep registreert de systeemhelper niet zelf: dat is bij het bouwen uitgezet. De systeemhelper is wel meegeleverd; een beheerder kan hem registreren met het commando dat Reelkeep toont.</source>
        <translation>Esta versão do Reelkeep não regista o assistente do sistema por si própria: isso foi desativado na compilação. O assistente do sistema está incluído; um administrador pode registá-lo com o comando que o Reelkeep mostra.</translation>
    </message>
    <message>
        <source>Engineering-build: niet geschikt voor distributie. De systeemhelper is geregistreerd via een ontwikkelaarsinstelling.</source>
        <translation>Versão de engenharia: não adequada para distribuição. O assistente do sistema foi registado através de uma definição de programador.</translation>
    </message>
    <message>
        <source>De systeemhelper is geregistreerd, maar systemd heeft hem nog niet aangezet. Kies ‘Zet systeemhelper aan’.</source>
        <translation>O assistente do sistema está registado, mas o systemd ainda não o ativou. Escolha «Ativar o assistente do sistema».</translation>
    </message>
    <message>
        <source>De fysieke scan kan pas starten nadat de beperkte systeemhelper actief is en via zijn socket gecontroleerd is.</source>
        <translation>A análise física só pode começar depois de o assistente do sistema restrito estar ativo e verificado através do seu socket.</translation>
    </message>
    <message>
        <source>De systeemhelper staat klaar, maar systemd heeft hem nog niet aangezet. Zet hem aan met het wachtwoord van een beheerder (pkexec) en druk daarna opnieuw op Scan.</source>
        <translation>O assistente do sistema está pronto, mas o systemd ainda não o ativou. Ative-o com a palavra-passe de um administrador (pkexec) e depois prima Analisar novamente.</translation>
    </message>
    <message>
        <source>systemd heeft de bijgewerkte systeemhelper nog niet aangezet. Kies ‘Zet systeemhelper aan’. Je bestaande scans blijven bewaard.</source>
        <translation>O systemd ainda não ativou o assistente do sistema atualizado. Escolha «Ativar o assistente do sistema». As suas análises existentes são mantidas.</translation>
    </message>
    <message>
        <source>Kon niet worden klaargemaakt</source>
        <translation>Não foi possível preparar</translation>
    </message>
    <message>
        <source>Niets afspeelbaars gevonden</source>
        <translation>Nada reproduzível encontrado</translation>
    </message>
    <message>
        <source>Geen enkel beeld van deze opname kon worden gedecodeerd.</source>
        <translation>Nenhum quadro desta gravação pôde ser decodificado.</translation>
    </message>
    <message>
        <source>De beelden van deze opname vormen geen deel dat afspeelt.</source>
        <translation>Os quadros desta gravação não formam nenhuma parte reproduzível.</translation>
    </message>
    <message>
        <source>Er is te weinig vrije ruimte in de beveiligde opslag van de systeemhelper op de systeemschijf van deze computer. Maak daar ruimte vrij en probeer opnieuw.</source>
        <translation>Há muito pouco espaço livre no armazenamento protegido do auxiliar do sistema no disco do sistema deste computador. Liberte espaço aí e tente novamente.</translation>
    </message>
    <message>
        <source>Scène %@</source>
        <translation>Cena %@</translation>
    </message>
    <message>
        <source>Opname %@ · deel %@</source>
        <translation>Gravação %@ · parte %@</translation>
    </message>
    <message>
        <source>Reelkeep kon de uitgelezen beelden niet controleren: het bestand dat de systeemhelper heeft klaargezet ontbreekt of is onleesbaar. De bron is niet gewijzigd.</source>
        <translation>O Reelkeep não conseguiu verificar as imagens lidas: o ficheiro que o auxiliar do sistema preparou está em falta ou ilegível. A origem não foi alterada.</translation>
    </message>
    <message>
        <source>nog minder dan een minuut</source>
        <translation>falta menos de um minuto</translation>
    </message>
    <message>
        <source>De bestandsbeheerder kon niet worden geopend.</source>
        <translation>Não foi possível abrir o gestor de ficheiros.</translation>
    </message>
</context>
<context>
    <name>app::AppModel</name>
    <message>
        <source>Schijfdetectie is nog niet uitgevoerd.</source>
        <translation>A deteção de discos ainda não foi executada.</translation>
    </message>
</context>
<context>
    <name>app::AutomaticRestoreSteps</name>
    <message>
        <source>videoframes verzamelen</source>
        <translation>recolher fotogramas de vídeo</translation>
    </message>
    <message>
        <source>BRAW-container opbouwen</source>
        <translation>construir o contentor BRAW</translation>
    </message>
    <message>
        <source>officiële SDK-validatie</source>
        <translation>validação oficial do SDK</translation>
    </message>
    <message>
        <source>watermerkpreview maken</source>
        <translation>criar a pré-visualização com marca de água</translation>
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
        <translation>Este disco contém gravações Blackmagic RAW. Para as mostrar e reconstruir, o Reelkeep precisa do software gratuito ‘Blackmagic RAW %@’ da Blackmagic Design (versão %@). A cópia incluída no DaVinci Resolve não conta. Instale-o a partir da página de suporte da Blackmagic Design e depois escolha Verificar novamente. Todos os outros ficheiros funcionam sem ele.</translation>
    </message>
    <message>
        <source>Op deze schijf staan Blackmagic RAW-opnamen. Op deze Mac staat Blackmagic RAW %@; Reelkeep werkt met versie %@. Installeer een van die versies van de supportpagina van Blackmagic Design, waar elke versie onder haar eigen naam staat, en kies daarna Controleer opnieuw. Alle andere bestanden werken zonder.</source>
        <translation>Este disco contém gravações Blackmagic RAW. Este computador tem o Blackmagic RAW %@; o Reelkeep funciona com a versão %@. Instale uma dessas versões a partir da página de suporte da Blackmagic Design, onde cada versão aparece com o seu próprio nome, e depois escolha Verificar novamente. Todos os outros ficheiros funcionam sem ele.</translation>
    </message>
    <message>
        <source>Op Linux zoekt Reelkeep het in de map %@. Die map en alles erin moeten van root zijn en voor niemand anders te wijzigen.</source>
        <translation>No Linux, o Reelkeep procura-o na pasta %@. Essa pasta e tudo o que contém devem pertencer ao root e ninguém mais os pode alterar.</translation>
    </message>
</context>
<context>
    <name>app::BlackmagicRuntimeBanner</name>
    <message>
        <source>Blackmagic RAW installeren</source>
        <translation>Instalar o Blackmagic RAW</translation>
    </message>
    <message>
        <source>Open de supportpagina van Blackmagic Design</source>
        <translation>Abrir a página de suporte da Blackmagic Design</translation>
    </message>
    <message>
        <source>Controleer opnieuw</source>
        <translation>Verificar novamente</translation>
    </message>
</context>
<context>
    <name>app::BrawSoundTally</name>
    <message>
        <source>Het geluid is mee teruggekomen.</source>
        <translation>O som também voltou.</translation>
    </message>
    <message>
        <source>%@ ervan heeft het geluid teruggekregen.</source>
        <translation>%@ delas recuperou o som.</translation>
    </message>
    <message>
        <source>%@ ervan hebben het geluid teruggekregen.</source>
        <translation>%@ delas recuperaram o som.</translation>
    </message>
    <message>
        <source>Waar het geluid verloren ging, is het stil.</source>
        <translation>Onde o som se perdeu, há silêncio.</translation>
    </message>
    <message>
        <source>In %@ ervan is het geluid stil waar het verloren ging.</source>
        <translation>Em %@ delas o som fica em silêncio onde se perdeu.</translation>
    </message>
    <message>
        <source>Alleen beeld: het geluid kon niet worden teruggehaald.</source>
        <translation>Só imagem: não foi possível recuperar o som.</translation>
    </message>
    <message>
        <source>Alleen beeld: van geen van deze opnamen kon het geluid worden teruggehaald.</source>
        <translation>Só imagem: não foi possível recuperar o som de nenhuma destas gravações.</translation>
    </message>
    <message>
        <source>%@ ervan bevat alleen beeld: het geluid kon niet worden teruggehaald.</source>
        <translation>%@ delas contém só imagem: não foi possível recuperar o som.</translation>
    </message>
    <message>
        <source>%@ ervan bevatten alleen beeld: het geluid kon niet worden teruggehaald.</source>
        <translation>%@ delas contêm só imagem: não foi possível recuperar o som.</translation>
    </message>
</context>
<context>
    <name>app::CameraRecordingFormat</name>
    <message>
        <source>ARRIRAW-beeld</source>
        <translation>Imagem ARRIRAW</translation>
    </message>
    <message>
        <source>ARRIRAW HDE-beeld</source>
        <translation>Imagem ARRIRAW HDE</translation>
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
        <translation>Ficheiro de vídeo</translation>
    </message>
</context>
<context>
    <name>app::CarvedFileEntry</name>
    <message>
        <source>Volledig bereik gevonden</source>
        <translation>Intervalo completo encontrado</translation>
    </message>
    <message>
        <source>Beelden zonder bestandsbegin · wordt bij export opgebouwd</source>
        <translation>Fotogramas sem início de ficheiro · reconstruído ao exportar</translation>
    </message>
    <message>
        <source>Onvolledig bereik · wordt bij export opgebouwd</source>
        <translation>Intervalo incompleto · reconstruído ao exportar</translation>
    </message>
    <message>
        <source>Onvolledig bereik</source>
        <translation>Intervalo incompleto</translation>
    </message>
</context>
<context>
    <name>app::CatalogFileEntry</name>
    <message>
        <source>Niet uitleesbaar</source>
        <translation>Ilegível</translation>
    </message>
    <message>
        <source>Verwijderd · de plek hoort nu bij een bestand dat nog op de schijf staat</source>
        <translation>Eliminado · o espaço pertence agora a um ficheiro que ainda está no disco</translation>
    </message>
    <message>
        <source>Verwijderd · beschadigd, wordt bij export opgebouwd</source>
        <translation>Eliminado · danificado, reconstruído ao exportar</translation>
    </message>
    <message>
        <source>Op de schijf · beschadigd, wordt bij export opgebouwd</source>
        <translation>No disco · danificado, reconstruído ao exportar</translation>
    </message>
    <message>
        <source>Verwijderd</source>
        <translation>Eliminado</translation>
    </message>
    <message>
        <source>Verwijderd · structuur intact</source>
        <translation>Eliminado · estrutura intacta</translation>
    </message>
    <message>
        <source>Verwijderd · lege index</source>
        <translation>Eliminado · índice vazio</translation>
    </message>
    <message>
        <source>Verwijderd · index onvolledig</source>
        <translation>Eliminado · índice incompleto</translation>
    </message>
    <message>
        <source>Verwijderd · beschadigd of overschreven</source>
        <translation>Eliminado · danificado ou substituído</translation>
    </message>
    <message>
        <source>Staat nog op de schijf</source>
        <translation>Ainda no disco</translation>
    </message>
    <message>
        <source>Op de schijf · index compleet</source>
        <translation>No disco · índice completo</translation>
    </message>
    <message>
        <source>Op de schijf · lege index, opent niet</source>
        <translation>No disco · índice vazio, não abre</translation>
    </message>
    <message>
        <source>Op de schijf · index onvolledig</source>
        <translation>No disco · índice incompleto</translation>
    </message>
    <message>
        <source>Op de schijf · beschadigd</source>
        <translation>No disco · danificado</translation>
    </message>
</context>
<context>
    <name>app::ConnectionAdvice</name>
    <message>
        <source>Deze schijf geeft niet twee keer hetzelfde: van %@ stukjes die twee keer gelezen zijn, kwamen er %@ anders terug. Een kaart die het begeeft of een slechte kaartlezer, hub of kabel doet dit, en wat je nu terughaalt kan fouten bevatten die niet in je opnamen zitten. Probeer een andere kaartlezer, poort of kabel en zoek opnieuw. Blijft het zo, breng de kaart dan naar een datarecoverylab.</source>
        <translation>Este disco não devolve duas vezes o mesmo: de %@ blocos lidos duas vezes, %@ voltaram diferentes. Isto é causado por um cartão a falhar ou por um leitor de cartões, hub ou cabo defeituoso, e o que recuperar agora pode conter erros que não estão nas suas gravações. Experimente outro leitor de cartões, porta ou cabo e pesquise novamente. Se continuar assim, leve o cartão a um laboratório de recuperação de dados.</translation>
    </message>
    <message>
        <source>Trage verbinding: deze schijf zit op %@, en daarover gaat hoogstens ongeveer %@ per seconde. De hele schijf lezen duurt minstens %@. Een zwakke of oude kabel, een hub of een trage poort doet dit: met een andere kabel of poort kan het vele malen sneller.</source>
        <translation>Ligação lenta: este disco está em %@, que transporta no máximo cerca de %@ por segundo. Ler o disco inteiro demora pelo menos %@. Isto é causado por um cabo fraco ou antigo, um hub ou uma porta lenta: com outro cabo ou porta pode ser muitas vezes mais rápido.</translation>
    </message>
    <message>
        <source>De verbinding met deze schijf viel %@ keer weg. Dat doet een zwakke kabel of een losse stekker. Gebruik een andere kabel of poort voordat je verdergaat.</source>
        <translation>A ligação a este disco caiu %@ vezes. Isto é causado por um cabo fraco ou uma ficha solta. Utilize outro cabo ou porta antes de continuar.</translation>
    </message>
    <message>
        <source>Er is al %@ bijna niets gelezen. Misschien werkt de schijf aan een beschadigde plek, of is de kabel of poort zwak. Duurt dit voort, stop dan, probeer een andere kabel of poort en ga verder.</source>
        <translation>Há %@ que quase nada é lido. Talvez o disco esteja a trabalhar numa zona danificada, ou o cabo ou a porta estejam fracos. Se isto continuar, pare, experimente outro cabo ou porta e continue.</translation>
    </message>
    <message>
        <source>Het lezen gaat heel langzaam: %@ per seconde of minder. Dat kan aan de schijf of kaart zelf liggen, of aan een zwakke kabel, kaartlezer of poort. Blijft het zo traag, stop dan, probeer een andere kabel of poort en ga verder.</source>
        <translation>A leitura está muito lenta: %@ por segundo ou menos. Pode ser do próprio disco ou cartão, ou de um cabo, leitor de cartões ou porta fracos. Se continuar assim tão lenta, pare, experimente outro cabo ou porta e continue.</translation>
    </message>
    <message>
        <source>Trage verbinding: deze schijf zit op %@, en daarover gaat hoogstens ongeveer %@ per seconde. Een zwakke of oude kabel, een hub of een trage poort doet dit: met een andere kabel of poort kan het vele malen sneller.</source>
        <translation>Ligação lenta: este disco está em %@, que transporta no máximo cerca de %@ por segundo. Isto é causado por um cabo fraco ou antigo, um hub ou uma porta lenta: com outro cabo ou porta pode ser muitas vezes mais rápido.</translation>
    </message>
    <message>
        <source>Er is even bijna niets gelezen. Misschien werkt de schijf aan een beschadigde plek, of is de kabel of poort zwak. Duurt dit voort, stop dan, probeer een andere kabel of poort en ga verder.</source>
        <translation>Durante um momento quase nada foi lido. Talvez o disco esteja a trabalhar numa zona danificada, ou o cabo ou a porta estejam fracos. Se isto continuar, pare, experimente outro cabo ou porta e continue.</translation>
    </message>
    <message>
        <source>Er is al een tijd bijna niets gelezen. Misschien werkt de schijf aan een beschadigde plek, of is de kabel of poort zwak. Duurt dit voort, stop dan, probeer een andere kabel of poort en ga verder.</source>
        <translation>Há algum tempo que quase nada é lido. Talvez o disco esteja a trabalhar numa zona danificada, ou o cabo ou a porta estejam fracos. Se isto continuar, pare, experimente outro cabo ou porta e continue.</translation>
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
        <translation>Sobre o Reelkeep</translation>
    </message>
    <message>
        <source>Zoek naar updates…</source>
        <translation>Verificar atualizações…</translation>
    </message>
    <message>
        <source>Instellingen…</source>
        <translation>Ajustes…</translation>
    </message>
    <message>
        <source>Reelkeep afsluiten</source>
        <translation>Sair do Reelkeep</translation>
    </message>
    <message>
        <source>Archief</source>
        <translation>Arquivo</translation>
    </message>
    <message>
        <source>Nieuw venster</source>
        <translation>Nova janela</translation>
    </message>
    <message>
        <source>Nieuwe diagnose</source>
        <translation>Novo diagnóstico</translation>
    </message>
    <message>
        <source>Vernieuw jobs</source>
        <translation>Atualizar tarefas</translation>
    </message>
    <message>
        <source>Geavanceerde weergave</source>
        <translation>Visualização avançada</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ajuda</translation>
    </message>
    <message>
        <source>Reelkeep Help</source>
        <translation>Ajuda do Reelkeep</translation>
    </message>
    <message>
        <source>Meer menu’s</source>
        <translation>Mais menus</translation>
    </message>
</context>
<context>
    <name>app::EngineClientError</name>
    <message>
        <source>De engine-manifest ontbreekt: %@</source>
        <translation>O manifesto do motor está em falta: %@</translation>
    </message>
    <message>
        <source>De engine-manifest is ongeldig: %@</source>
        <translation>O manifesto do motor é inválido: %@</translation>
    </message>
    <message>
        <source>De engine-hash wijkt af (verwacht %@, gevonden %@).</source>
        <translation>O hash do motor difere (esperado %@, encontrado %@).</translation>
    </message>
    <message>
        <source>De SDK-helper-hash wijkt af (verwacht %@, gevonden %@).</source>
        <translation>O hash do auxiliar do SDK difere (esperado %@, encontrado %@).</translation>
    </message>
    <message>
        <source>De rapport-hash wijkt af (verwacht %@, gevonden %@).</source>
        <translation>O hash do relatório difere (esperado %@, encontrado %@).</translation>
    </message>
    <message>
        <source>Engine-opdracht mislukt (status %@): %@</source>
        <translation>O comando do motor falhou (estado %@): %@</translation>
    </message>
    <message>
        <source>Reelkeep kon een eigen tussenresultaat niet lezen. Probeer het opnieuw. Lukt het weer niet, exporteer dan de diagnostiek en stuur die naar support.</source>
        <translation>O Reelkeep não conseguiu ler um dos seus próprios resultados intermédios. Tente novamente. Se voltar a falhar, exporte os diagnósticos e envie-os ao suporte.</translation>
    </message>
    <message>
        <source>De gecontroleerde dovrin-engine is niet gevonden. Bouw eerst de release-engine.</source>
        <translation>O motor dovrin verificado não foi encontrado. Compile primeiro o motor de versão final.</translation>
    </message>
    <message>
        <source>De gecontroleerde Blackmagic RAW SDK-helper is niet gevonden.</source>
        <translation>O auxiliar verificado do SDK Blackmagic RAW não foi encontrado.</translation>
    </message>
    <message>
        <source>De engine gaf meer JSON-uitvoer dan de GUI veilig accepteert.</source>
        <translation>O motor produziu mais saída JSON do que a interface consegue aceitar com segurança.</translation>
    </message>
    <message>
        <source>Deze job draait al vanuit de applicatie.</source>
        <translation>Esta tarefa já está a ser executada a partir da aplicação.</translation>
    </message>
</context>
<context>
    <name>app::FullDiskAccessCard</name>
    <message>
        <source>Werkt het daarna nog niet?</source>
        <translation>Ainda não funciona?</translation>
    </message>
    <message>
        <source>Herstart systeemhelper</source>
        <translation>Reiniciar o assistente do sistema</translation>
    </message>
    <message>
        <source>Dit heb ik gedaan</source>
        <translation>Já fiz isso</translation>
    </message>
    <message>
        <source>In de map die de eerste knop toont, zet een beheerder in de aanvulling op com.dovrin.privileged-helper.service PrivateDevices=no en DeviceAllow=block-* r, of haalt hij DevicePolicy=closed of strict weg, en voert hij daarna als root systemctl daemon-reload uit. De systeemhelper is DovrinPrivilegedHelper in Contents/Library/LaunchServices van Reelkeep; dovrin leest de schijf. Verplaats niets uit Reelkeep naar een andere map.</source>
        <translation>Na pasta que o primeiro botão mostra, um administrador define PrivateDevices=no e DeviceAllow=block-* r no complemento de com.dovrin.privileged-helper.service, ou remove DevicePolicy=closed ou strict, e depois executa systemctl daemon-reload como root. O assistente do sistema é o DovrinPrivilegedHelper em Contents/Library/LaunchServices do Reelkeep; o dovrin lê o disco. Não mova nada do Reelkeep para outra pasta.</translation>
    </message>
    <message>
        <source>Laatste stap: toegang tot schijven</source>
        <translation>Último passo: acesso aos discos</translation>
    </message>
    <message>
        <source>Linux laat de systeemhelper je schijf nog niet rechtstreeks lezen: systemd schermt zijn dienst af van schijven. Laat een beheerder dat opheffen en zoek daarna opnieuw.</source>
        <translation>O Linux ainda não deixa o assistente do sistema ler o seu disco diretamente: o systemd isola o seu serviço dos discos. Peça a um administrador que levante essa restrição e depois pesquise novamente.</translation>
    </message>
    <message>
        <source>Nog één stap: de systeemhelper leest je schijf als root, maar systemd kan zijn dienst van schijven afschermen. Reelkeep kijkt of de dienst schijven mag lezen. Dit scherm gaat vanzelf verder zodra het is gelukt.</source>
        <translation>Mais um passo: o assistente do sistema lê o seu disco como root, mas o systemd pode isolar o seu serviço dos discos. O Reelkeep verifica se o serviço pode ler discos. Este ecrã avança sozinho assim que funcionar.</translation>
    </message>
    <message>
        <source>Reelkeep ziet de wijziging vanzelf; opnieuw openen is niet nodig. Daarna kun je zoeken.</source>
        <translation>O Reelkeep deteta a alteração sozinho; não é preciso reabri-lo. Depois pode pesquisar.</translation>
    </message>
    <message>
        <source>Toegang tot schijven nodig</source>
        <translation>É necessário acesso aos discos</translation>
    </message>
    <message>
        <source>Toon Reelkeep in bestandsbeheer</source>
        <translation>Mostrar o Reelkeep no gestor de ficheiros</translation>
    </message>
    <message>
        <source>Toon de instellingen van de systeemhelper</source>
        <translation>Mostrar as definições do assistente do sistema</translation>
    </message>
    <message>
        <source>Zoek daarna opnieuw; Reelkeep hoeft daarvoor niet opnieuw te starten.</source>
        <translation>Depois pesquise novamente; o Reelkeep não precisa de reiniciar para isso.</translation>
    </message>
</context>
<context>
    <name>app::HelperClientFailure</name>
    <message>
        <source>De systeemhelper gaf een antwoord dat Reelkeep niet kan lezen. Start Reelkeep opnieuw.</source>
        <translation>O auxiliar do sistema deu uma resposta que o Reelkeep não consegue ler. Reinicie o Reelkeep.</translation>
    </message>
</context>
<context>
    <name>app::HelperReadinessBanner</name>
    <message>
        <source>Eerst: de systeemhelper installeren</source>
        <translation>Primeiro: instalar o assistente do sistema</translation>
    </message>
    <message>
        <source>Installeer systeemhelper</source>
        <translation>Instalar o assistente do sistema</translation>
    </message>
    <message>
        <source>Deze build staat geen helperregistratie toe.</source>
        <translation>Esta versão não permite registrar o assistente.</translation>
    </message>
    <message>
        <source>Systeemhelper bijwerken</source>
        <translation>Atualizar o assistente do sistema</translation>
    </message>
    <message>
        <source>Deze app en de actieve systeemhelper horen niet bij elkaar. Werk de helper bij voordat je verdergaat. Je scans en herstelbestanden blijven bewaard.</source>
        <translation>Este app e o assistente do sistema ativo não combinam. Atualize o assistente antes de continuar. Suas varreduras e arquivos recuperados são mantidos.</translation>
    </message>
    <message>
        <source>De systeemhelper antwoordt niet zoals deze versie verwacht. Is Reelkeep net bijgewerkt of verplaatst, kies dan ‘Werk systeemhelper bij’. Heb je hem net toegestaan, dan gaat dit scherm vanzelf verder.</source>
        <translation>O assistente do sistema não responde como esta versão espera. Se o Reelkeep acabou de ser atualizado ou movido, escolha ‘Atualizar o assistente do sistema’. Se você acabou de permiti-lo, esta tela avança sozinha.</translation>
    </message>
    <message>
        <source>Werk systeemhelper bij</source>
        <translation>Atualizar o assistente do sistema</translation>
    </message>
    <message>
        <source>Controleer opnieuw</source>
        <translation>Verificar novamente</translation>
    </message>
    <message>
        <source>Toestemming nodig</source>
        <translation>Permissão necessária</translation>
    </message>
    <message>
        <source>Wachten op je toestemming…</source>
        <translation>Aguardando sua permissão…</translation>
    </message>
    <message>
        <source>De systeemhelper is nog niet beschikbaar.</source>
        <translation>O assistente do sistema ainda não está disponível.</translation>
    </message>
    <message>
        <source>De systeemhelper staat op zijn plek, maar systemd heeft hem nog niet aangezet. Zet hem aan; pkexec vraagt daarbij om het wachtwoord van een beheerder. Dit scherm gaat vanzelf verder zodra dat is gebeurd.</source>
        <translation>O assistente do sistema está no seu lugar, mas o systemd ainda não o ativou. Ative-o; o pkexec pede a palavra-passe de um administrador. Este ecrã avança sozinho assim que isso estiver feito.</translation>
    </message>
    <message>
        <source>Installeer Reelkeep eerst op zijn vaste plek</source>
        <translation>Instale primeiro o Reelkeep no seu local fixo</translation>
    </message>
    <message>
        <source>Installeer en open opnieuw</source>
        <translation>Instalar e reabrir</translation>
    </message>
    <message>
        <source>Reelkeep draait nu vanaf een plek die niet alleen een beheerder kan wijzigen, of vanaf een andere schijf. systemd start de systeemhelper als root, dus vanaf daar kan hij niet worden geïnstalleerd of bijgewerkt. Reelkeep kan zichzelf naar %@ kopiëren, met het wachtwoord van een beheerder (pkexec), en daar opnieuw openen.</source>
        <translation>O Reelkeep está a ser executado a partir de um local que não só um administrador pode alterar, ou a partir de outro disco. O systemd inicia o assistente do sistema como root, por isso não pode ser instalado nem atualizado a partir daí. O Reelkeep pode copiar-se para %@, com a palavra-passe de um administrador (pkexec), e abrir-se novamente lá.</translation>
    </message>
    <message>
        <source>Reelkeep heeft een systeemhelper nodig om je schijf alleen-lezen te openen en rechtstreeks te lezen. Reelkeep registreert hem bij systemd, dat hem als root start wanneer Reelkeep hem nodig heeft; pkexec vraagt daarvoor om het wachtwoord van een beheerder. Doe dit voordat je de schijf aansluit: tot de helper werkt, koppelt Linux een aangesloten schijf gewoon aan en kan het erop schrijven.</source>
        <translation>O Reelkeep precisa de um assistente do sistema para abrir o seu disco só de leitura e lê-lo diretamente. O Reelkeep regista-o no systemd, que o inicia como root sempre que o Reelkeep precisa dele; para isso, o pkexec pede a palavra-passe de um administrador. Faça isto antes de ligar o disco: até o assistente funcionar, o Linux monta normalmente um disco ligado e pode escrever nele.</translation>
    </message>
    <message>
        <source>Zet systeemhelper aan</source>
        <translation>Ativar o assistente do sistema</translation>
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
<context>
    <name>app::PhysicalScanActivity</name>
    <message>
        <source>Duur onbekend</source>
        <translation>Duração desconhecida</translation>
    </message>
    <message>
        <source>minder dan een minuut</source>
        <translation>menos de um minuto</translation>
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
        <translation>A verificar os fotogramas encontrados</translation>
    </message>
    <message>
        <source>Gecontroleerde beelden aan de frames koppelen</source>
        <translation>A associar as imagens verificadas aos fotogramas</translation>
    </message>
    <message>
        <source>Bewaarde gegevens controleren en ontbrekende beelden zoeken</source>
        <translation>A verificar os dados guardados e a procurar fotogramas em falta</translation>
    </message>
    <message>
        <source>Controleren of de schijf twee keer hetzelfde geeft</source>
        <translation>A verificar se o disco devolve o mesmo duas vezes</translation>
    </message>
    <message>
        <source>Schijf lezen en bestanden zoeken</source>
        <translation>A ler o disco e a procurar ficheiros</translation>
    </message>
    <message>
        <source>Doorgang 1 van 2: beelden zoeken</source>
        <translation>Passagem 1 de 2: a procurar fotogramas</translation>
    </message>
    <message>
        <source>Doorgang 2 van 2: hele schijf controleren</source>
        <translation>Passagem 2 de 2: a verificar o disco inteiro</translation>
    </message>
    <message>
        <source>Gevonden beelden groeperen</source>
        <translation>A agrupar os fotogramas encontrados</translation>
    </message>
    <message>
        <source>Voorbereiden…</source>
        <translation>A preparar…</translation>
    </message>
    <message>
        <source>Annuleren…</source>
        <translation>A cancelar…</translation>
    </message>
</context>
<context>
    <name>app::PrivilegedHelperClientError</name>
    <message>
        <source>De systeemhelperinterface kon niet worden geopend.</source>
        <translation>Não foi possível abrir a interface do assistente do sistema.</translation>
    </message>
    <message>
        <source>De systeemhelper gaf geen veilig statuscontract terug.</source>
        <translation>O assistente do sistema não devolveu um contrato de estado seguro.</translation>
    </message>
    <message>
        <source>De systeemhelper hoort bij een andere appversie. Werk de systeemhelper bij om veilig verder te gaan. Bestaande scans blijven behouden.</source>
        <translation>O assistente do sistema pertence a outra versão da app. Atualize o assistente do sistema para continuar com segurança. As análises existentes são mantidas.</translation>
    </message>
    <message>
        <source>De systeemhelper kon de uitsluitend-lezen apparaatopening niet bewijzen.</source>
        <translation>O assistente do sistema não conseguiu provar que o dispositivo foi aberto só para leitura.</translation>
    </message>
    <message>
        <source>De systeemhelper gaf geen veilig fysiek-scanjobcontract terug.</source>
        <translation>O assistente do sistema não devolveu um contrato seguro de tarefa de análise física.</translation>
    </message>
    <message>
        <source>De systeemhelper gaf geen veilig fysiek-extractiecontract terug.</source>
        <translation>O assistente do sistema não devolveu um contrato seguro de extração física.</translation>
    </message>
    <message>
        <source>De systeemhelper antwoordde niet binnen 30 seconden.</source>
        <translation>O assistente do sistema não respondeu em 30 segundos.</translation>
    </message>
    <message>
        <source>De systeemhelper is niet bereikbaar. Controleer of Reelkeep volledig is geïnstalleerd en probeer opnieuw.</source>
        <translation>Não é possível contactar o auxiliar do sistema. Verifique se o Reelkeep está totalmente instalado e tente novamente.</translation>
    </message>
    <message>
        <source>De systeemhelper weigert deze app verder te bedienen. Start Reelkeep opnieuw.</source>
        <translation>O auxiliar do sistema recusa-se a continuar a servir esta app. Reinicie o Reelkeep.</translation>
    </message>
    <message>
        <source>De systeemhelper gaf een antwoord dat Reelkeep niet kan lezen. Start Reelkeep opnieuw.</source>
        <translation>O auxiliar do sistema deu uma resposta que o Reelkeep não consegue ler. Reinicie o Reelkeep.</translation>
    </message>
</context>
<context>
    <name>app::PrivilegedHelperRegistrationError</name>
    <message>
        <source>De systeemhelper wordt niet geregistreerd: Reelkeep staat op een plek die niet alleen door de beheerder te wijzigen is (%@). Installeer Reelkeep als beheerder en start het vanaf daar.</source>
        <translation>O assistente do sistema não é registado: o Reelkeep está num local que não só o administrador pode alterar (%@). Instale o Reelkeep como administrador e inicie-o a partir daí.</translation>
    </message>
    <message>
        <source>Registratie van de systeemhelper mislukt: %@</source>
        <translation>Falha ao registar o assistente do sistema: %@</translation>
    </message>
</context>
<context>
    <name>app::ReelkeepDiagnostic</name>
    <message>
        <source>Technische details</source>
        <translation>Detalhes técnicos</translation>
    </message>
    <message>
        <source>Kopieer details</source>
        <translation>Copiar detalhes</translation>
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
        <translation>A análise guardada não corresponde a estes dados. Os resultados anteriores foram mantidos.</translation>
    </message>
</context>
<context>
    <name>app::SourceDisconnected</name>
    <message>
        <source>Sluit de oorspronkelijke schijf opnieuw aan.</source>
        <translation>Volte a ligar o disco original.</translation>
    </message>
</context>
<context>
    <name>app::UninstallSection</name>
    <message>
        <source>Reelkeep verwijderen</source>
        <translation>Remover o Reelkeep</translation>
    </message>
    <message>
        <source>Verwijdert de systeemhelper, de alleen-lezen bescherming van je herstelschijven en wat de helper op deze computer bewaart. Bestanden die je hebt geëxporteerd en je werkmap blijven staan.</source>
        <translation>Remove o assistente do sistema, a proteção só de leitura dos seus discos de recuperação e o que o assistente guardou neste computador. Os ficheiros que exportou e a sua pasta de trabalho mantêm-se.</translation>
    </message>
    <message>
        <source>Verwijder ook mijn voorbereide fragmenten, selecties en instellingen</source>
        <translation>Remover também os meus fragmentos preparados, seleções e definições</translation>
    </message>
    <message>
        <source>Verwijder van deze computer…</source>
        <translation>Remover deste computador…</translation>
    </message>
    <message>
        <source>Er loopt nog een scan, voorbereiding of export. Wacht tot die klaar is of stop die eerst.</source>
        <translation>Ainda está em curso uma análise, uma preparação ou uma exportação. Aguarde que termine ou pare-a primeiro.</translation>
    </message>
    <message>
        <source>Reelkeep van deze computer verwijderen?</source>
        <translation>Remover o Reelkeep deste computador?</translation>
    </message>
    <message>
        <source>Herstelschijven worden daarna niet meer alleen-lezen aangekoppeld. Scans op deze computer zijn daarna weg; de schijven zelf blijven ongewijzigd.</source>
        <translation>Depois disso, os discos de recuperação deixam de ser montados só de leitura. As análises neste computador desaparecem; os próprios discos ficam inalterados.</translation>
    </message>
    <message>
        <source>Verwijder</source>
        <translation>Remover</translation>
    </message>
    <message>
        <source>Annuleer</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>De systeemonderdelen zijn verwijderd.</source>
        <translation>Os componentes do sistema foram removidos.</translation>
    </message>
    <message>
        <source>Verplaats Reelkeep naar de prullenmand en sluit af</source>
        <translation>Mover o Reelkeep para o lixo e sair</translation>
    </message>
</context>
<context>
    <name>app::OriginalFileExport</name>
    <message>
        <source>%@ gekopieerde opname heeft een lege beeldenlijst en gaat zo niet open. De inhoud is ongewijzigd gekopieerd. Biedt de lijst aan om haar te herbouwen, kies haar daar dan opnieuw.</source>
        <translation>%@ gravação copiada tem uma lista de imagens vazia e assim não abre. O conteúdo foi copiado sem alterações. Se a lista oferecer reconstruí-la, escolha-a de novo lá.</translation>
    </message>
    <message>
        <source>%@ gekopieerde opnamen hebben een lege beeldenlijst en gaan zo niet open. De inhoud is ongewijzigd gekopieerd. Biedt de lijst aan om ze te herbouwen, kies ze daar dan opnieuw.</source>
        <translation>%@ gravações copiadas têm uma lista de imagens vazia e assim não abrem. O conteúdo foi copiado sem alterações. Se a lista oferecer reconstruí-las, escolha-as de novo lá.</translation>
    </message>
    <message>
        <source>%@ gekopieerde opname staat maar voor een deel in haar beeldenlijst. Ze gaat misschien open, maar wat na het laatste beeld in die lijst komt, wordt niet afgespeeld.</source>
        <translation>%@ gravação copiada consta apenas em parte na sua lista de imagens. Talvez abra, mas o que vem depois da última imagem dessa lista não é reproduzido.</translation>
    </message>
    <message>
        <source>%@ gekopieerde opnamen staan maar voor een deel in hun beeldenlijst. Ze gaan misschien open, maar wat na het laatste beeld in die lijst komt, wordt niet afgespeeld.</source>
        <translation>%@ gravações copiadas constam apenas em parte na sua lista de imagens. Talvez abram, mas o que vem depois da última imagem dessa lista não é reproduzido.</translation>
    </message>
    <message>
        <source>%@ herbouwd beeld</source>
        <translation>%@ quadro reconstruído</translation>
    </message>
    <message>
        <source>%@ herbouwde beelden</source>
        <translation>%@ quadros reconstruídos</translation>
    </message>
    <message>
        <source>%@ beschadigde ProRes-opname is beeld voor beeld herbouwd en naast de kopie bewaard als "(rebuilt).mov": %@, waarvan %@ hersteld met delen van het beeld ernaast en %@ ontbrekend en getoond als het beeld ervoor.</source>
        <translation>%@ gravação ProRes danificada foi reconstruída quadro a quadro e guardada ao lado da cópia como "(rebuilt).mov": %@, dos quais %@ reparado com partes do quadro vizinho e %@ em falta e mostrados como o quadro anterior.</translation>
    </message>
    <message>
        <source>%@ beschadigde ProRes-opname is beeld voor beeld herbouwd en naast de kopie bewaard als "(rebuilt).mov": %@, waarvan %@ hersteld met delen van de beelden ernaast en %@ ontbrekend en getoond als het beeld ervoor.</source>
        <translation>%@ gravação ProRes danificada foi reconstruída quadro a quadro e guardada ao lado da cópia como "(rebuilt).mov": %@, dos quais %@ reparados com partes dos quadros vizinhos e %@ em falta e mostrados como o quadro anterior.</translation>
    </message>
    <message>
        <source>%@ beschadigde ProRes-opnamen zijn beeld voor beeld herbouwd en naast hun kopieën bewaard als "(rebuilt).mov": %@, waarvan %@ hersteld met delen van het beeld ernaast en %@ ontbrekend en getoond als het beeld ervoor.</source>
        <translation>%@ gravações ProRes danificadas foram reconstruídas quadro a quadro e guardadas ao lado das suas cópias como "(rebuilt).mov": %@, dos quais %@ reparado com partes do quadro vizinho e %@ em falta e mostrados como o quadro anterior.</translation>
    </message>
    <message>
        <source>%@ beschadigde ProRes-opnamen zijn beeld voor beeld herbouwd en naast hun kopieën bewaard als "(rebuilt).mov": %@, waarvan %@ hersteld met delen van de beelden ernaast en %@ ontbrekend en getoond als het beeld ervoor.</source>
        <translation>%@ gravações ProRes danificadas foram reconstruídas quadro a quadro e guardadas ao lado das suas cópias como "(rebuilt).mov": %@, dos quais %@ reparados com partes dos quadros vizinhos e %@ em falta e mostrados como o quadro anterior.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname heeft het geluid behouden zoals het is opgenomen.</source>
        <translation>%@ gravação reconstruída manteve o som tal como foi gravado.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen hebben het geluid behouden zoals het is opgenomen.</source>
        <translation>%@ gravações reconstruídas mantiveram o som tal como foi gravado.</translation>
    </message>
    <message>
        <source>Het geluid is stil waar het in het verloren deel lag.</source>
        <translation>O som fica em silêncio onde estava na parte perdida.</translation>
    </message>
    <message>
        <source>In %@ ervan is het geluid stil waar het in het verloren deel lag.</source>
        <translation>Em %@ delas o som fica em silêncio onde estava na parte perdida.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname bevat alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opname was dat niet zo, of ze had geen geluid.</source>
        <translation>%@ gravação reconstruída contém apenas imagem. O som é mantido quando a própria lista de imagens da gravação se conservou, ou quando o próprio ficheiro diz onde está o som, como faz um ficheiro MXF; nesta gravação não foi assim, ou não tinha som.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen bevatten alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opnamen was dat niet zo, of ze hadden geen geluid.</source>
        <translation>%@ gravações reconstruídas contêm apenas imagem. O som é mantido quando a própria lista de imagens da gravação se conservou, ou quando o próprio ficheiro diz onde está o som, como faz um ficheiro MXF; nestas gravações não foi assim, ou não tinham som.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname zegt niet met welke beeldsnelheid ze is opgenomen en staat op 25 beelden per seconde. Stel de juiste snelheid in je montagesoftware in als ze te snel of te langzaam afspeelt.</source>
        <translation>%@ gravação reconstruída não diz a que taxa de quadros foi gravada e está a 25 quadros por segundo. Defina a taxa correta no seu software de edição se reproduzir depressa ou devagar demais.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen zeggen niet met welke beeldsnelheid ze zijn opgenomen en staan op 25 beelden per seconde. Stel de juiste snelheid in je montagesoftware in als ze te snel of te langzaam afspelen.</source>
        <translation>%@ gravações reconstruídas não dizem a que taxa de quadros foram gravadas e estão a 25 quadros por segundo. Defina a taxa correta no seu software de edição se reproduzirem depressa ou devagar demais.</translation>
    </message>
    <message>
        <source>%@ beschadigde H.264-, H.265- of MPEG-2-opname is herbouwd en naast de kopie bewaard als "(rebuilt).mov": %@ beeld precies zoals opgenomen bewaard.</source>
        <translation>%@ gravação H.264, H.265 ou MPEG-2 danificada foi reconstruída e guardada ao lado da cópia como "(rebuilt).mov": %@ imagem mantida exatamente como foi gravada.</translation>
    </message>
    <message>
        <source>%@ beschadigde H.264-, H.265- of MPEG-2-opname is herbouwd en naast de kopie bewaard als "(rebuilt).mov": %@ beelden precies zoals opgenomen bewaard.</source>
        <translation>%@ gravação H.264, H.265 ou MPEG-2 danificada foi reconstruída e guardada ao lado da cópia como "(rebuilt).mov": %@ imagens mantidas exatamente como foram gravadas.</translation>
    </message>
    <message>
        <source>%@ beschadigde H.264-, H.265- of MPEG-2-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).mov": %@ beeld precies zoals opgenomen bewaard.</source>
        <translation>%@ gravações H.264, H.265 ou MPEG-2 danificadas foram reconstruídas e guardadas ao lado das suas cópias como "(rebuilt).mov": %@ imagem mantida exatamente como foi gravada.</translation>
    </message>
    <message>
        <source>%@ beschadigde H.264-, H.265- of MPEG-2-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).mov": %@ beelden precies zoals opgenomen bewaard.</source>
        <translation>%@ gravações H.264, H.265 ou MPEG-2 danificadas foram reconstruídas e guardadas ao lado das suas cópias como "(rebuilt).mov": %@ imagens mantidas exatamente como foram gravadas.</translation>
    </message>
    <message>
        <source>%@ beeld kon niet worden bewaard (beschadigd, ontbrekend of gebouwd op een beeld dat dat is): het beeld ervoor blijft zo lang staan.</source>
        <translation>%@ imagem não pôde ser mantida (danificada, em falta ou construída sobre uma imagem que o está): a imagem anterior fica esse tempo no ecrã.</translation>
    </message>
    <message>
        <source>%@ beelden konden niet worden bewaard (beschadigd, ontbrekend of gebouwd op een beeld dat dat is): het beeld ervoor blijft zo lang staan.</source>
        <translation>%@ imagens não puderam ser mantidas (danificadas, em falta ou construídas sobre uma imagem que o está): a imagem anterior fica esse tempo no ecrã.</translation>
    </message>
    <message>
        <source>Ze heeft het geluid behouden zoals het is opgenomen.</source>
        <translation>Ela manteve o som tal como foi gravado.</translation>
    </message>
    <message>
        <source>%@ ervan heeft het geluid behouden zoals het is opgenomen.</source>
        <translation>%@ delas manteve o som tal como foi gravado.</translation>
    </message>
    <message>
        <source>%@ ervan hebben het geluid behouden zoals het is opgenomen.</source>
        <translation>%@ delas mantiveram o som tal como foi gravado.</translation>
    </message>
    <message>
        <source>In %@ is het geluid stil waar het in het verloren deel lag.</source>
        <translation>Em %@ o som fica em silêncio onde estava na parte perdida.</translation>
    </message>
    <message>
        <source>%@ ervan bevat alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opname was dat niet zo, of ze had geen geluid.</source>
        <translation>%@ delas contém apenas imagem. O som é mantido quando a própria lista de imagens da gravação se conservou, ou quando o próprio ficheiro diz onde está o som, como faz um ficheiro MXF; nesta gravação não foi assim, ou não tinha som.</translation>
    </message>
    <message>
        <source>%@ ervan bevatten alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opnamen was dat niet zo, of ze hadden geen geluid.</source>
        <translation>%@ delas contêm apenas imagem. O som é mantido quando a própria lista de imagens da gravação se conservou, ou quando o próprio ficheiro diz onde está o som, como faz um ficheiro MXF; nestas gravações não foi assim, ou não tinham som.</translation>
    </message>
    <message>
        <source>%@ opname is niet herbouwd: wat nodig is om de beelden te lezen, staat er niet meer in. Een camera bewaart dat in de lijst met beelden van de opname, of in het eerste beeld. Exporteer de opname samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw.</source>
        <translation>%@ gravação não foi reconstruída: o que é preciso para ler as imagens já não está nela. Uma câmara guarda isso na lista de imagens da gravação, ou na primeira imagem. Exporte a gravação junto com uma gravação inteira da mesma câmara com as mesmas definições, ou escolha uma pasta com uma gravação assim através de ‘Escolher uma gravação inteira da mesma câmara…’ no menu ao lado do disco, e exporte de novo.</translation>
    </message>
    <message>
        <source>%@ opnamen zijn niet herbouwd: wat nodig is om hun beelden te lezen, staat er niet meer in. Een camera bewaart dat in de lijst met beelden van de opname, of in het eerste beeld. Exporteer ze samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw.</source>
        <translation>%@ gravações não foram reconstruídas: o que é preciso para ler as suas imagens já não está nelas. Uma câmara guarda isso na lista de imagens da gravação, ou na primeira imagem. Exporte-as junto com uma gravação inteira da mesma câmara com as mesmas definições, ou escolha uma pasta com uma gravação assim através de ‘Escolher uma gravação inteira da mesma câmara…’ no menu ao lado do disco, e exporte de novo.</translation>
    </message>
    <message>
        <source>%@ beschadigde RED-opname is herbouwd en naast de kopie bewaard als "(rebuilt).R3D": %@ beeld precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet.</source>
        <translation>%@ gravação RED danificada foi reconstruída e guardada ao lado da cópia como "(rebuilt).R3D": %@ quadro mantido exatamente como foi gravado, num ficheiro fechado como a câmara o faz.</translation>
    </message>
    <message>
        <source>%@ beschadigde RED-opname is herbouwd en naast de kopie bewaard als "(rebuilt).R3D": %@ beelden precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet.</source>
        <translation>%@ gravação RED danificada foi reconstruída e guardada ao lado da cópia como "(rebuilt).R3D": %@ quadros mantidos exatamente como foram gravados, num ficheiro fechado como a câmara o faz.</translation>
    </message>
    <message>
        <source>%@ beschadigde RED-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).R3D": %@ beeld precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet.</source>
        <translation>%@ gravações RED danificadas foram reconstruídas e guardadas ao lado das suas cópias como "(rebuilt).R3D": %@ quadro mantido exatamente como foi gravado, num ficheiro fechado como a câmara o faz.</translation>
    </message>
    <message>
        <source>%@ beschadigde RED-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).R3D": %@ beelden precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet.</source>
        <translation>%@ gravações RED danificadas foram reconstruídas e guardadas ao lado das suas cópias como "(rebuilt).R3D": %@ quadros mantidos exatamente como foram gravados, em ficheiros fechados como a câmara o faz.</translation>
    </message>
    <message>
        <source>%@ beeld kon niet worden bewaard (beschadigd of ontbrekend) en is weggelaten: de opname is daar zoveel korter.</source>
        <translation>%@ quadro não pôde ser mantido (danificado ou em falta) e foi omitido: a gravação fica aí tanto mais curta.</translation>
    </message>
    <message>
        <source>%@ beelden konden niet worden bewaard (beschadigd of ontbrekend) en zijn weggelaten: de opname is daar zoveel korter.</source>
        <translation>%@ quadros não puderam ser mantidos (danificados ou em falta) e foram omitidos: a gravação fica aí tanto mais curta.</translation>
    </message>
    <message>
        <source>Open een herbouwd bestand los in je montagesoftware.</source>
        <translation>Abra um ficheiro reconstruído à parte no seu software de edição.</translation>
    </message>
    <message>
        <source>%@ beschadigde Canon RAW-opname is herbouwd en naast de kopie bewaard als "(rebuilt).CRM": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ gravação Canon RAW danificada foi reconstruída e guardada ao lado da cópia como "(rebuilt).CRM": %@ quadro mantido exatamente como foi gravado, com o seu som, timecode e dados da câmara, e uma lista de imagens que diz o que o ficheiro contém.</translation>
    </message>
    <message>
        <source>%@ beschadigde Canon RAW-opname is herbouwd en naast de kopie bewaard als "(rebuilt).CRM": %@ beelden precies zoals opgenomen bewaard, met hun geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ gravação Canon RAW danificada foi reconstruída e guardada ao lado da cópia como "(rebuilt).CRM": %@ quadros mantidos exatamente como foram gravados, com o seu som, timecode e dados da câmara, e uma lista de imagens que diz o que o ficheiro contém.</translation>
    </message>
    <message>
        <source>%@ beschadigde Canon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).CRM": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ gravações Canon RAW danificadas foram reconstruídas e guardadas ao lado das suas cópias como "(rebuilt).CRM": %@ quadro mantido exatamente como foi gravado, com o seu som, timecode e dados da câmara, e uma lista de imagens que diz o que o ficheiro contém.</translation>
    </message>
    <message>
        <source>%@ beschadigde Canon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).CRM": %@ beelden precies zoals opgenomen bewaard, met hun geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ gravações Canon RAW danificadas foram reconstruídas e guardadas ao lado das suas cópias como "(rebuilt).CRM": %@ quadros mantidos exatamente como foram gravados, com o seu som, timecode e dados da câmara, e uma lista de imagens que diz o que o ficheiro contém.</translation>
    </message>
    <message>
        <source>%@ beeld kon niet worden bewaard: een beeld naast beelden die wel bewaard konden worden, wordt getoond als het beeld ervoor, en een deel van de opname dat helemaal weg is, is weggelaten.</source>
        <translation>%@ quadro não pôde ser mantido: um quadro junto a quadros que puderam ser mantidos é mostrado como o quadro anterior, e uma parte da gravação que desapareceu por completo foi omitida.</translation>
    </message>
    <message>
        <source>%@ beelden konden niet worden bewaard: een beeld naast beelden die wel bewaard konden worden, wordt getoond als het beeld ervoor, en een deel van de opname dat helemaal weg is, is weggelaten.</source>
        <translation>%@ quadros não puderam ser mantidos: um quadro junto a quadros que puderam ser mantidos é mostrado como o quadro anterior, e uma parte da gravação que desapareceu por completo foi omitida.</translation>
    </message>
    <message>
        <source>%@ beschadigde Nikon RAW-opname is herbouwd en naast de kopie bewaard als "(rebuilt).NEV": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ gravação Nikon RAW danificada foi reconstruída e guardada ao lado da cópia como "(rebuilt).NEV": %@ quadro mantido exatamente como foi gravado, com o seu som, e uma lista de imagens que diz o que o ficheiro contém.</translation>
    </message>
    <message>
        <source>%@ beschadigde Nikon RAW-opname is herbouwd en naast de kopie bewaard als "(rebuilt).NEV": %@ beelden precies zoals opgenomen bewaard, met hun geluid, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ gravação Nikon RAW danificada foi reconstruída e guardada ao lado da cópia como "(rebuilt).NEV": %@ quadros mantidos exatamente como foram gravados, com o seu som, e uma lista de imagens que diz o que o ficheiro contém.</translation>
    </message>
    <message>
        <source>%@ beschadigde Nikon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).NEV": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ gravações Nikon RAW danificadas foram reconstruídas e guardadas ao lado das suas cópias como "(rebuilt).NEV": %@ quadro mantido exatamente como foi gravado, com o seu som, e uma lista de imagens que diz o que o ficheiro contém.</translation>
    </message>
    <message>
        <source>%@ beschadigde Nikon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als "(rebuilt).NEV": %@ beelden precies zoals opgenomen bewaard, met hun geluid, en een lijst met beelden die zegt wat het bestand bevat.</source>
        <translation>%@ gravações Nikon RAW danificadas foram reconstruídas e guardadas ao lado das suas cópias como "(rebuilt).NEV": %@ quadros mantidos exatamente como foram gravados, com o seu som, e uma lista de imagens que diz o que o ficheiro contém.</translation>
    </message>
    <message>
        <source>%@ beeld kon niet worden bewaard: waar het geluid ernaast nog over is, wordt het getoond als het beeld ernaast, en waar ook het geluid weg is, is het weggelaten.</source>
        <translation>%@ quadro não pôde ser mantido: onde o som ao lado ainda existe, é mostrado como o quadro ao lado, e onde também o som desapareceu, foi omitido.</translation>
    </message>
    <message>
        <source>%@ beelden konden niet worden bewaard: waar het geluid ernaast nog over is, wordt het getoond als het beeld ernaast, en waar ook het geluid weg is, is het weggelaten.</source>
        <translation>%@ quadros não puderam ser mantidos: onde o som ao lado ainda existe, são mostrados como o quadro ao lado, e onde também o som desapareceu, foram omitidos.</translation>
    </message>
    <message>
        <source>%@ RAW-opname is niet herbouwd: het eerste deel, dat zegt hoe de camera was ingesteld, is weg. Exporteer de opname samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw.</source>
        <translation>%@ gravação RAW não foi reconstruída: a primeira parte, que diz como a câmara estava configurada, desapareceu. Exporte a gravação junto com uma gravação inteira da mesma câmara com as mesmas definições, ou escolha uma pasta com uma gravação assim através de ‘Escolher uma gravação inteira da mesma câmara…’ no menu ao lado do disco, e exporte de novo.</translation>
    </message>
    <message>
        <source>%@ RAW-opnamen zijn niet herbouwd: hun eerste deel, dat zegt hoe de camera was ingesteld, is weg. Exporteer ze samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw.</source>
        <translation>%@ gravações RAW não foram reconstruídas: a sua primeira parte, que diz como a câmara estava configurada, desapareceu. Exporte-as junto com uma gravação inteira da mesma câmara com as mesmas definições, ou escolha uma pasta com uma gravação assim através de ‘Escolher uma gravação inteira da mesma câmara…’ no menu ao lado do disco, e exporte de novo.</translation>
    </message>
    <message>
        <source>%@ RAW-opname bevat een soort gegevens die Reelkeep nog niet opnieuw kan schrijven (zoals geluid dat in de camera is opgenomen, in de nieuwere indeling van RED) en is niet herbouwd. De kopie is exact.</source>
        <translation>%@ gravação RAW contém um tipo de dados que o Reelkeep ainda não consegue reescrever (como som gravado na câmara, no formato mais recente da RED) e não foi reconstruída. A cópia é exata.</translation>
    </message>
    <message>
        <source>%@ RAW-opnamen bevatten een soort gegevens die Reelkeep nog niet opnieuw kan schrijven (zoals geluid dat in de camera is opgenomen, in de nieuwere indeling van RED) en zijn niet herbouwd. De kopieën zijn exact.</source>
        <translation>%@ gravações RAW contêm um tipo de dados que o Reelkeep ainda não consegue reescrever (como som gravado na câmara, no formato mais recente da RED) e não foram reconstruídas. As cópias são exatas.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname is op deze computer afgespeeld van het eerste tot het laatste beeld: elk beeld is te zien.</source>
        <translation>%@ gravação reconstruída foi reproduzida neste computador da primeira à última imagem: cada imagem é visível.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen zijn op deze computer afgespeeld van het eerste tot het laatste beeld: elk beeld is te zien.</source>
        <translation>%@ gravações reconstruídas foram reproduzidas neste computador da primeira à última imagem: cada imagem é visível.</translation>
    </message>
    <message>
        <source>%@ herbouwde camera-RAW-opname is niet ter controle afgespeeld: Reelkeep kan geen opnamen van RED, Canon RAW of Nikon RAW afspelen. Open het herbouwde bestand in de software van de cameramaker of in DaVinci Resolve om te zien dat het afspeelt.</source>
        <translation>%@ gravação RAW de câmara reconstruída não foi reproduzida para verificação: o Reelkeep não consegue reproduzir gravações RED, Canon RAW ou Nikon RAW. Abra o ficheiro reconstruído no software do fabricante da câmara ou no DaVinci Resolve para ver que reproduz.</translation>
    </message>
    <message>
        <source>%@ herbouwde camera-RAW-opnamen zijn niet ter controle afgespeeld: Reelkeep kan geen opnamen van RED, Canon RAW of Nikon RAW afspelen. Open elk herbouwd bestand in de software van de cameramaker of in DaVinci Resolve om te zien dat het afspeelt.</source>
        <translation>%@ gravações RAW de câmara reconstruídas não foram reproduzidas para verificação: o Reelkeep não consegue reproduzir gravações RED, Canon RAW ou Nikon RAW. Abra cada ficheiro reconstruído no software do fabricante da câmara ou no DaVinci Resolve para ver que reproduz.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname kon op deze computer niet worden gecontroleerd: de speler van het systeem speelde de opname niet tot het eind af, en niets hier laat zien of dat aan deze computer ligt, die niet elke soort opname afspeelt, of aan het bestand. Bekijk de opname in je montagesoftware.</source>
        <translation>%@ gravação reconstruída não pôde ser verificada neste computador: o reprodutor do sistema não a reproduziu até ao fim, e nada aqui mostra se isso se deve a este computador, que não reproduz todo o tipo de gravação, ou ao ficheiro. Veja a gravação no seu software de edição.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen konden op deze computer niet worden gecontroleerd: de speler van het systeem speelde ze niet tot het eind af, en niets hier laat zien of dat aan deze computer ligt, die niet elke soort opname afspeelt, of aan de bestanden. Bekijk ze in je montagesoftware.</source>
        <translation>%@ gravações reconstruídas não puderam ser verificadas neste computador: o reprodutor do sistema não as reproduziu até ao fim, e nada aqui mostra se isso se deve a este computador, que não reproduz todo o tipo de gravação, ou aos ficheiros. Veja-as no seu software de edição.</translation>
    </message>
    <message>
        <source>%@ herbouwde opname speelt op deze computer niet tot het eind: %@. Wat ervoor komt, speelt wel. De exacte kopie staat ernaast.</source>
        <translation>%@ gravação reconstruída não reproduz até ao fim neste computador: %@. O que vem antes reproduz. A cópia exata está ao lado.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen spelen op deze computer niet tot het eind: %@. Wat ervoor komt, speelt wel. Van elke opname staat de exacte kopie ernaast.</source>
        <translation>%@ gravações reconstruídas não reproduzem até ao fim neste computador: %@. O que vem antes reproduz. De cada gravação a cópia exata está ao lado.</translation>
    </message>
    <message>
        <source>%@ herbouwde opnamen spelen op deze computer niet tot het eind: %@; en nog %@ andere. Wat ervoor komt, speelt wel. Van elke opname staat de exacte kopie ernaast.</source>
        <translation>%@ gravações reconstruídas não reproduzem até ao fim neste computador: %@; e mais %@. O que vem antes reproduz. De cada gravação a cópia exata está ao lado.</translation>
    </message>
    <message>
        <source>%@ opname stond bij het exporteren als herbouwd in de lijst, maar bij het lezen van de kopie is geen heel beeld gevonden, dus is er niets uit herbouwd. De kopie is exact.</source>
        <translation>%@ gravação constava como reconstruída na lista ao exportar, mas ao ler a cópia não foi encontrada nenhuma imagem inteira, por isso nada foi reconstruído a partir dela. A cópia é exata.</translation>
    </message>
    <message>
        <source>%@ opnamen stonden bij het exporteren als herbouwd in de lijst, maar bij het lezen van de kopieën is geen heel beeld gevonden, dus is er niets uit herbouwd. De kopieën zijn exact.</source>
        <translation>%@ gravações constavam como reconstruídas na lista ao exportar, mas ao ler as cópias não foi encontrada nenhuma imagem inteira, por isso nada foi reconstruído a partir delas. As cópias são exatas.</translation>
    </message>
    <message>
        <source>%@: de kopie is gemaakt, maar het herbouwen is mislukt: %@</source>
        <translation>%@: a cópia foi feita, mas a reconstrução falhou: %@</translation>
    </message>
    <message>
        <source>%@ stopt na ongeveer %@ van de %@ beelden</source>
        <translation>%@ para após cerca de %@ das %@ imagens</translation>
    </message>
</context>
<context>
    <name>app::OriginalFileExport::ExportError</name>
    <message>
        <source>Het exporteren is gestopt.</source>
        <translation>A exportação foi interrompida.</translation>
    </message>
</context>
<context>
    <name>app::SimplePreviewStatus</name>
    <message>
        <source>In wachtrij</source>
        <translation>Na fila</translation>
    </message>
    <message>
        <source>Catalogus voorbereiden</source>
        <translation>Preparando catálogo</translation>
    </message>
    <message>
        <source>Schijf controleren</source>
        <translation>Verificando o disco</translation>
    </message>
    <message>
        <source>Voorbeeldframes lezen</source>
        <translation>Lendo quadros de pré-visualização</translation>
    </message>
    <message>
        <source>Decoderen</source>
        <translation>Decodificando</translation>
    </message>
    <message>
        <source>Voorbeeld beschikbaar</source>
        <translation>Pré-visualização disponível</translation>
    </message>
    <message>
        <source>Gedeeltelijk beschikbaar</source>
        <translation>Parcialmente disponível</translation>
    </message>
    <message>
        <source>Voorbeeld mislukt</source>
        <translation>A pré-visualização falhou</translation>
    </message>
    <message>
        <source>Voorbeeld geannuleerd</source>
        <translation>Pré-visualização cancelada</translation>
    </message>
    <message>
        <source>Voorbeeld stoppen…</source>
        <translation>Parando a pré-visualização…</translation>
    </message>
    <message>
        <source>Schijfcontrole mislukt</source>
        <translation>A verificação do disco falhou</translation>
    </message>
</context>
<context>
    <name>app::SoftwareUpdate</name>
    <message>
        <source>Reelkeep is bezig. Updates wachten tot de scan, voorbereiding of export klaar is.</source>
        <translation>O Reelkeep está ocupado. As atualizações aguardam até que a verificação, a preparação ou a exportação termine.</translation>
    </message>
</context>
<context>
    <name>app::NetworkUpdaterController</name>
    <message>
        <source>Zoeken naar updates mislukte: de handtekening van het updatebericht klopt niet.</source>
        <translation>A procura de atualizações falhou: a assinatura do aviso de atualização não é válida.</translation>
    </message>
    <message>
        <source>Zoeken naar updates mislukte: het updatebericht is onleesbaar.</source>
        <translation>A procura de atualizações falhou: o aviso de atualização não é legível.</translation>
    </message>
</context>
<context>
    <name>app::UpdateDialogs</name>
    <message>
        <source>Software-update</source>
        <translation>Atualização de software</translation>
    </message>
    <message>
        <source>Reelkeep %@ is beschikbaar. Wil je het installatiebestand downloaden?</source>
        <translation>O Reelkeep %@ está disponível. Queres transferir o ficheiro de instalação?</translation>
    </message>
    <message>
        <source>Downloaden</source>
        <translation>Transferir</translation>
    </message>
    <message>
        <source>Niet nu</source>
        <translation>Agora não</translation>
    </message>
    <message>
        <source>Je gebruikt de nieuwste versie van Reelkeep (%@).</source>
        <translation>Estás a usar a versão mais recente do Reelkeep (%@).</translation>
    </message>
    <message>
        <source>De download begint zodra de scan, voorbereiding of export klaar is.</source>
        <translation>A transferência começa assim que a verificação, a preparação ou a exportação terminar.</translation>
    </message>
    <message>
        <source>%@ staat in %@. Installeer het met het pakketinstallatieprogramma van je systeem.</source>
        <translation>%@ está em %@. Instala-o com o instalador de pacotes do teu sistema.</translation>
    </message>
    <message>
        <source>Toon in map</source>
        <translation>Mostrar na pasta</translation>
    </message>
</context>
<context>
    <name>app::DiskControl</name>
    <message>
        <source>Het systeem heeft uitwerpen niet bevestigd. Laat de schijf aangesloten en probeer opnieuw.</source>
        <translation>O sistema não confirmou a ejeção. Mantenha o disco ligado e tente novamente.</translation>
    </message>
</context>
<context>
    <name>app::Following</name>
    <message>
        <source>Opname %@: %@</source>
        <translation>Gravação %@: %@</translation>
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
        <translation>A paragem não foi confirmada. A tarefa em segundo plano pode ainda estar ativa.</translation>
    </message>
</context>
<context>
    <name>app::SourceBlocksChanged</name>
    <message>
        <source>Een benodigd blok voor deze video is veranderd sinds de scan. Deze video is niet uitgelezen. Je kunt andere video's proberen; de scan blijft bewaard.</source>
        <translation>Um bloco de que este vídeo precisa mudou desde a verificação. Este vídeo não foi lido. Pode tentar outros vídeos; a verificação é mantida.</translation>
    </message>
</context>
<context>
    <name>app::PreviewVideoPlayer</name>
    <message>
        <source>Afspelen</source>
        <translation>Reproduzir</translation>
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
        <translation>Fechar</translation>
    </message>
    <message>
        <source>Preview met watermerk · %@ · de preview speelt zonder geluid</source>
        <translation>Pré-visualização com marca de água · %@ · a pré-visualização é reproduzida sem som</translation>
    </message>
    <message>
        <source>Deze preview kan hier niet worden afgespeeld.</source>
        <translation>Esta pré-visualização não pode ser reproduzida aqui.</translation>
    </message>
    <message>
        <source>De timing van de preview bevestigt de oorspronkelijke opnamesnelheid en volgorde niet.</source>
        <translation>O ritmo da pré-visualização não confirma a velocidade nem a ordem de gravação originais.</translation>
    </message>
    <message>
        <source>%@. Een ProRes-export past dezelfde reparatie toe; BRAW bewaart de teruggehaalde RAW-beeldgegevens.</source>
        <translation>%@. Uma exportação ProRes aplica a mesma reparação; o BRAW mantém os dados de imagem RAW recuperados.</translation>
    </message>
</context>
<context>
    <name>app::SceneAnalysisIO</name>
    <message>
        <source>Mogelijk deel · speelt af op 50 fps · geen geluid</source>
        <translation>Parte possível · reproduz a 50 fps · sem som</translation>
    </message>
</context>
<context>
    <name>app::preparation_rules</name>
    <message>
        <source>Opname %@: %@ beelden konden niet worden gelezen.</source>
        <translation>Gravação %@: não foi possível ler %@ fotogramas.</translation>
    </message>
    <message>
        <source>Opname %@: %@ beeld kon niet worden gelezen.</source>
        <translation>Gravação %@: não foi possível ler %@ fotograma.</translation>
    </message>
</context>
<context>
    <name>app::preparation_texts</name>
    <message>
        <source>Een overzicht van je beelden maken: opname %@, %@ van %@…</source>
        <translation>A criar uma visão geral das suas imagens: gravação %@, %@ de %@…</translation>
    </message>
    <message>
        <source>Beelden %@–%@ van %@ uit opname %@ lezen…</source>
        <translation>A ler os fotogramas %@–%@ de %@ da gravação %@…</translation>
    </message>
    <message>
        <source>Opname %@ wordt voorbereid: beeld %@ van %@…</source>
        <translation>A preparar a gravação %@: fotograma %@ de %@…</translation>
    </message>
    <message>
        <source>Opname %@ wordt voorbereid…</source>
        <translation>A preparar a gravação %@…</translation>
    </message>
    <message>
        <source>De beelden van opname %@ worden gecontroleerd op schade en scènewissels…</source>
        <translation>A verificar se os fotogramas da gravação %@ têm danos e mudanças de cena…</translation>
    </message>
    <message>
        <source>Preview %@ van %@ voor opname %@ maken…</source>
        <translation>A criar a pré-visualização %@ de %@ da gravação %@…</translation>
    </message>
    <message>
        <source>Deze opname heeft ongeveer %@ GB vrije ruimte nodig om voor te bereiden. Maak ruimte vrij op de werkschijven en ga verder; je scan en bewaarde beelden blijven bewaard.</source>
        <translation>Esta gravação precisa de cerca de %@ GB de espaço livre para ser preparada. Liberte espaço nos discos de trabalho e continue; a sua análise e as imagens guardadas são mantidas.</translation>
    </message>
</context>
<context>
    <name>app::FrameSampleStrip</name>
    <message>
        <source>%@ beelden uit deze opname, verspreid over haar lengte. Het exporteren bouwt de hele opname op.</source>
        <translation>%@ imagens desta gravação, distribuídas ao longo dela. A exportação reconstrói a gravação inteira.</translation>
    </message>
    <message>
        <source>%@ beelden uit dit bestand, verspreid over zijn lengte. Terugbrengen kopieert het hele bestand.</source>
        <translation>%@ imagens deste ficheiro, distribuídas ao longo dele. A recuperação copia o ficheiro inteiro.</translation>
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
        <translation>O Reelkeep não consegue mostrar antecipadamente imagens desta gravação.</translation>
    </message>
</context>
<context>
    <name>app::reference_guidance</name>
    <message>
        <source>Op je schijf zoeken naar hele clips in de ontbrekende formaten…</source>
        <translation>A procurar no teu disco clipes completos nos formatos em falta…</translation>
    </message>
    <message>
        <source>Op je schijf zoeken naar hele clips om het geluid van deze opnamen van te leren…</source>
        <translation>A procurar no teu disco clipes completos para aprender o som destas gravações…</translation>
    </message>
    <message>
        <source>Een lange clip (%@) van je schijf kopiëren om er het formaat van te leren. Dit kan een paar minuten duren…</source>
        <translation>A copiar um clipe longo (%@) do teu disco para aprender o seu formato. Isto pode demorar alguns minutos…</translation>
    </message>
    <message>
        <source>Voor %@ × %@ is een passend referentieprofiel nodig. Kies een referentiemap om verder te gaan.</source>
        <translation>%@ × %@ precisa de um perfil de referência adequado. Escolhe uma pasta de referência para continuar.</translation>
    </message>
    <message>
        <source>Je schijf heeft geen hele clip die is opgenomen in %@ × %@, en die heeft deze opname nodig om te worden gelezen. Heb je een clip van dezelfde camera in dat formaat, kies dan de map ervan om verder te gaan.</source>
        <translation>O teu disco não tem nenhum clipe completo gravado em %@ × %@, e esta gravação precisa de um para ser lida. Se tiveres um clipe da mesma câmara nesse formato, escolhe a pasta dele para continuar.</translation>
    </message>
    <message>
        <source>Je schijf heeft hele clips, maar alleen lange, en deze computer heeft te weinig vrije ruimte om er een te kopiëren en er het formaat van te leren: op de systeemschijf is even %@ nodig en er is %@ vrij. Maak daar ruimte vrij en ga verder. Of kies, als je een korte clip van dezelfde camera in %@ × %@ hebt, de map ervan om verder te gaan.</source>
        <translation>O teu disco tem clipes completos, mas só longos, e este computador tem pouco espaço livre para copiar um e aprender o seu formato: o disco do sistema precisa por instantes de %@ e há %@ livres. Liberta espaço aí e continua. Ou, se tiveres um clipe curto da mesma câmara em %@ × %@, escolhe a pasta dele para continuar.</translation>
    </message>
    <message>
        <source>Een paar seconden die je nu met dezelfde camera opneemt, in de resolutie van de verloren opname, zijn genoeg.</source>
        <translation>Bastam alguns segundos que graves agora com a mesma câmara, na resolução da gravação perdida.</translation>
    </message>
</context>
<context>
    <name>app::RecordingOverview</name>
    <message>
        <source>De voorbeeldbeelden van deze opname konden niet worden geopend.</source>
        <translation>Não foi possível abrir as imagens de amostra desta gravação.</translation>
    </message>
    <message>
        <source>Elk voorbeeldbeeld van deze opname ligt in een deel van de schijf dat na het zoeken is veranderd.</source>
        <translation>Todas as imagens de amostra desta gravação estão numa parte do disco que mudou depois da pesquisa.</translation>
    </message>
</context>
<context>
    <name>app::SampleStrip</name>
    <message>
        <source>Nog geen voorbeeldbeelden</source>
        <translation>Ainda sem imagens de amostra</translation>
    </message>
    <message>
        <source>%@ voorbeeldbeeld van opname %@</source>
        <translation>%@ imagem de amostra da gravação %@</translation>
    </message>
    <message>
        <source>%@ voorbeeldbeelden van opname %@</source>
        <translation>%@ imagens de amostra da gravação %@</translation>
    </message>
</context>
<context>
    <name>app::AboutView</name>
    <message>
        <source>Camerabeelden terugvinden, bekijken en veilig herstellen. De bron blijft alleen-lezen; uitvoer wordt als nieuw bestand op een andere schijf opgeslagen.</source>
        <translation>Encontrar, ver e recuperar com segurança imagens de câmara. A origem permanece só de leitura; o resultado é guardado como novo ficheiro noutro disco.</translation>
    </message>
    <message>
        <source>Versie %@ · build %@</source>
        <translation>Versão %@ · compilação %@</translation>
    </message>
    <message>
        <source>Technische versiegegevens</source>
        <translation>Detalhes técnicos da versão</translation>
    </message>
    <message>
        <source>Niet geladen</source>
        <translation>Não carregado</translation>
    </message>
    <message>
        <source>Versie</source>
        <translation>Versão</translation>
    </message>
    <message>
        <source>Build</source>
        <translation>Compilação</translation>
    </message>
    <message>
        <source>Engine SHA-256</source>
        <translation>SHA-256 do motor</translation>
    </message>
    <message>
        <source>SDK-helper SHA-256</source>
        <translation>SHA-256 do assistente SDK</translation>
    </message>
    <message>
        <source>Engine-herkomst</source>
        <translation>Origem do motor</translation>
    </message>
    <message>
        <source>Open-sourcelicenties</source>
        <translation>Licenças de código aberto</translation>
    </message>
</context>
<context>
    <name>app::HelpView</name>
    <message>
        <source>Reelkeep Help</source>
        <translation>Ajuda do Reelkeep</translation>
    </message>
    <message>
        <source>Je schijf blijft zoals hij is</source>
        <translation>O seu disco fica como está</translation>
    </message>
    <message>
        <source>Wat je herstelt wordt als nieuw bestand naar een andere schijf geschreven. Bestaande bestanden worden nooit overschreven.</source>
        <translation>O que recupera é escrito como novo ficheiro noutro disco. Os ficheiros existentes nunca são substituídos.</translation>
    </message>
    <message>
        <source>Gebruik de schijf niet meer tot je klaar bent: alles wat erop wordt geschreven kan beeld overschrijven dat er nu nog staat.</source>
        <translation>Não use o disco até terminar: tudo o que for escrito nele pode substituir imagens que ainda lá estão.</translation>
    </message>
    <message>
        <source>De eerste keer</source>
        <translation>A primeira vez</translation>
    </message>
    <message>
        <source>Zo werkt het</source>
        <translation>Como funciona</translation>
    </message>
    <message>
        <source>Kies de schijf waarop je beelden stonden en laat Reelkeep zoeken. Het leest de hele schijf één keer; bij een grote schijf duurt dat uren. Je kunt stoppen en later verdergaan.</source>
        <translation>Escolha o disco onde estavam as suas imagens e deixe o Reelkeep procurar. Lê o disco inteiro uma vez; num disco grande isso demora horas. Pode parar e continuar mais tarde.</translation>
    </message>
    <message>
        <source>Je ziet één lijst met wat terug kan: bestanden die nog heel zijn, en opnamen die beeld voor beeld worden herbouwd. Waar dat kan, bekijk je ze eerst.</source>
        <translation>Vê uma única lista do que pode voltar: ficheiros que ainda estão inteiros e gravações reconstruídas imagem a imagem. Quando possível, vê-os primeiro.</translation>
    </message>
    <message>
        <source>Kies wat je wilt en haal het terug, naar een andere schijf met genoeg vrije ruimte. Nooit naar de schijf waarvan je herstelt.</source>
        <translation>Escolha o que quer e recupere-o, para outro disco com espaço livre suficiente. Nunca para o disco a partir do qual recupera.</translation>
    </message>
    <message>
        <source>Speel daarna af wat belangrijk is, van begin tot eind.</source>
        <translation>Depois reproduza o que é importante, do início ao fim.</translation>
    </message>
    <message>
        <source>Wat een resultaat betekent</source>
        <translation>O que significa um resultado</translation>
    </message>
    <message>
        <source>Gevonden: de scan herkent beeld op de schijf. Het is daarmee nog niet hersteld.</source>
        <translation>Encontrado: a análise reconhece imagens no disco. Isso ainda não significa que estejam recuperadas.</translation>
    </message>
    <message>
        <source>Preview: beelden ervan zijn gedecodeerd en je kunt ze bekijken. Andere beelden kunnen nog ontbreken of beschadigd zijn.</source>
        <translation>Pré-visualização: foram descodificadas imagens e pode vê-las. Outras imagens podem ainda faltar ou estar danificadas.</translation>
    </message>
    <message>
        <source>Teruggehaald: er is een nieuw bestand geschreven en gecontroleerd. Dat bewijst niet dat elk beeld afspeelt; speel belangrijke opnamen daarom helemaal af.</source>
        <translation>Recuperado: foi escrito e verificado um novo ficheiro. Isso não prova que todas as imagens são reproduzidas; por isso reproduza as gravações importantes até ao fim.</translation>
    </message>
    <message>
        <source>Formaten en grenzen</source>
        <translation>Formatos e limites</translation>
    </message>
    <message>
        <source>Bestanden die nog heel zijn, komen terug zoals ze waren: in hun eigen formaat, met geluid en mappen, zonder omzetten.</source>
        <translation>Os ficheiros que ainda estão inteiros voltam como eram: no seu próprio formato, com som e pastas, sem conversão.</translation>
    </message>
    <message>
        <source>Beschadigde opnamen worden beeld voor beeld herbouwd: Blackmagic RAW, ProRes, H.264, H.265, MPEG-2, RED, Canon RAW en Nikon RAW. Een herbouwde opname komt naast een exacte kopie van wat er op de schijf stond. Blackmagic RAW komt terug in stukken, zonder de stukken die te zwaar beschadigd zijn.</source>
        <translation>As gravações danificadas são reconstruídas imagem a imagem: Blackmagic RAW, ProRes, H.264, H.265, MPEG-2, RED, Canon RAW e Nikon RAW. Uma gravação reconstruída vem acompanhada de uma cópia exata do que estava no disco. O Blackmagic RAW volta em partes, sem as partes demasiado danificadas.</translation>
    </message>
    <message>
        <source>Geluid komt mee waar het nog op de schijf staat. Beeld dat ontbreekt, wordt opgevuld met het beeld ervoor of weggelaten; het resultaat zegt wat er is gebeurd.</source>
        <translation>O som vem junto onde ainda está no disco. As imagens em falta são preenchidas com a imagem anterior ou omitidas; o resultado diz o que aconteceu.</translation>
    </message>
    <message>
        <source>Mist een opname het deel dat zegt hoe de camera was ingesteld, dan is een hele opname van dezelfde camera met dezelfde instellingen nodig. Staat die niet op de schijf, kies dan een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf.</source>
        <translation>Se faltar a uma gravação a parte que diz como a câmara estava configurada, é necessária uma gravação completa da mesma câmara com as mesmas definições. Se não houver nenhuma no disco, escolha uma pasta com essa gravação através de «Escolher uma gravação completa da mesma câmara…» no menu junto ao disco.</translation>
    </message>
    <message>
        <source>Alleen voor Blackmagic RAW is de gratis software Blackmagic RAW van Blackmagic Design nodig, versie %@. Reelkeep zegt het als een schijf zulke opnamen heeft en de software ontbreekt.</source>
        <translation>Só o Blackmagic RAW precisa do software gratuito Blackmagic RAW da Blackmagic Design, versão %@. O Reelkeep avisa quando um disco tem essas gravações e o software falta.</translation>
    </message>
    <message>
        <source>Beeld dat is overschreven is weg. Geen enkel programma haalt dat terug. Daarom zie je eerst wat er is gevonden.</source>
        <translation>As imagens substituídas perderam-se. Nenhum programa as recupera. Por isso vê primeiro o que foi encontrado.</translation>
    </message>
    <message>
        <source>Nieuwe versies installeer je vanuit het programma. Tijdens een scan, voorbereiding of export wordt niets gezocht of geïnstalleerd.</source>
        <translation>As novas versões são instaladas a partir do programa. Durante uma análise, preparação ou exportação nada é procurado nem instalado.</translation>
    </message>
    <message>
        <source>Verwijderen en bijwerken</source>
        <translation>Remover e atualizar</translation>
    </message>
    <message>
        <source>Installeer Reelkeep als beheerder in %@ en open het daar. Staat het ergens anders, dan biedt het aan zichzelf daarheen te kopiëren.</source>
        <translation>Instale o Reelkeep como administrador em %@ e abra-o lá. Se estiver noutro sítio, oferece-se para se copiar para lá.</translation>
    </message>
    <message>
        <source>Linux kent geen toestemming per programma om schijven te lezen: de systeemhelper leest ze als root. Heeft een beheerder zijn dienst in systemd van schijven afgeschermd, dan wijst Reelkeep je de weg.</source>
        <translation>O Linux não tem uma permissão por programa para ler discos: o assistente do sistema lê-os como root. Se um administrador isolou o seu serviço dos discos no systemd, o Reelkeep indica-lhe o caminho.</translation>
    </message>
    <message>
        <source>Onder Instellingen verwijder je Reelkeep van deze computer, met de systeemhelper en de opgeslagen scans. Je geëxporteerde bestanden en je werkmap blijven staan.</source>
        <translation>Em Definições remove o Reelkeep deste computador, com o assistente do sistema e as análises guardadas. Os seus ficheiros exportados e a sua pasta de trabalho ficam.</translation>
    </message>
    <message>
        <source>Reelkeep leest de schijf waarvan je herstelt en verandert er niets aan. Een schijf die het beschermt wordt alleen-lezen geopend, zodat ook Linux er niets op schrijft.</source>
        <translation>O Reelkeep lê o disco a partir do qual recupera e não altera nada nele. Um disco que protege é aberto só de leitura, para que também o Linux não escreva nada nele.</translation>
    </message>
    <message>
        <source>Reelkeep registreert een systeemhelper bij systemd, die je schijf alleen-lezen opent. pkexec vraagt daarvoor om het wachtwoord van een beheerder. Ontbreekt pkexec, dan toont Reelkeep het commando dat een beheerder als root in een terminal uitvoert.</source>
        <translation>O Reelkeep regista no systemd um assistente do sistema que abre o seu disco só de leitura. Para isso, o pkexec pede a palavra-passe de um administrador. Se faltar o pkexec, o Reelkeep mostra o comando que um administrador executa como root num terminal.</translation>
    </message>
    <message>
        <source>Sluit je schijf pas aan als Reelkeep zegt dat het kan. Dan opent het hem alleen-lezen, zodat Linux er niets op schrijft.</source>
        <translation>Ligue o seu disco só quando o Reelkeep disser que pode. Nessa altura abre-o só de leitura, para que o Linux não escreva nada nele.</translation>
    </message>
    <message>
        <source>Ben je klaar, kies dan ‘Schijf veilig uitwerpen’. Reelkeep werpt de schijf uit met udisks2 (udisksctl, uit het pakket udisks2), namens jou en zonder wachtwoord; daarna kun je hem loskoppelen.</source>
        <translation>Quando terminar, escolha «Ejetar o disco em segurança». O Reelkeep ejeta o disco com o udisks2 (udisksctl, do pacote udisks2), em seu nome e sem palavra-passe; depois pode desligá-lo.</translation>
    </message>
</context>
<context>
    <name>app::SettingsView</name>
    <message>
        <source>Werkmap</source>
        <translation>Pasta de trabalho</translation>
    </message>
    <message>
        <source>Kies werkmap…</source>
        <translation>Escolher pasta de trabalho…</translation>
    </message>
    <message>
        <source>Reelkeep bewaart zijn werkbestanden en herstelresultaten onder deze map. Aan de schijf waarvan je herstelt verandert niets.</source>
        <translation>O Reelkeep guarda os seus ficheiros de trabalho e resultados de recuperação nesta pasta. Nada muda no disco a partir do qual recupera.</translation>
    </message>
    <message>
        <source>Systeemhelper</source>
        <translation>Assistente do sistema</translation>
    </message>
    <message>
        <source>Registreer systeemhelper</source>
        <translation>Registar assistente do sistema</translation>
    </message>
    <message>
        <source>Deze build staat geen helperregistratie toe.</source>
        <translation>Esta versão não permite registrar o assistente.</translation>
    </message>
    <message>
        <source>Toon in bestandsbeheer</source>
        <translation>Mostrar no gestor de ficheiros</translation>
    </message>
    <message>
        <source>Zet systeemhelper aan</source>
        <translation>Ativar o assistente do sistema</translation>
    </message>
    <message>
        <source>Open werkmap</source>
        <translation>Abrir pasta de trabalho</translation>
    </message>
</context>
<context>
    <name>app::braw_export_texts</name>
    <message>
        <source>Bereid deze beelden opnieuw voor voordat je BRAW exporteert. De bewaarde keuze moet exact tegen de bronbeelden worden gecontroleerd.</source>
        <translation>Prepare estas imagens novamente antes de exportar em BRAW. A escolha guardada tem de ser verificada exatamente com os fotogramas de origem.</translation>
    </message>
    <message>
        <source>Er is niet genoeg vrije ruimte voor de BRAW-export. Maak ruimte vrij of kies een andere bestemming en probeer het opnieuw.</source>
        <translation>Não há espaço livre suficiente para a exportação BRAW. Liberte espaço ou escolha outro destino e tente novamente.</translation>
    </message>
    <message>
        <source>Sommige teruggehaalde RAW-beelden kunnen niet worden gelezen. Deze BRAW-export is niet opgeslagen. Probeer de gerepareerde ProRes-export.</source>
        <translation>Alguns fotogramas RAW recuperados não podem ser lidos. Esta exportação BRAW não foi guardada. Experimente a exportação ProRes reparada.</translation>
    </message>
    <message>
        <source>BRAW-deel %@ van %@ lezen: beeld %@ van %@…</source>
        <translation>A ler a parte BRAW %@ de %@: fotograma %@ de %@…</translation>
    </message>
    <message>
        <source>BRAW-deel %@ van %@ controleren: beeld %@ van %@…</source>
        <translation>A verificar a parte BRAW %@ de %@: fotograma %@ de %@…</translation>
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
        <translation>Amostra %@ de %@</translation>
    </message>
    <message>
        <source>Video %@</source>
        <translation>Vídeo %@</translation>
    </message>
    <message>
        <source>Sluiten</source>
        <translation>Fechar</translation>
    </message>
    <message>
        <source>Voorbeeld laden…</source>
        <translation>A carregar a pré-visualização…</translation>
    </message>
    <message>
        <source>Maak voorbeeld</source>
        <translation>Criar pré-visualização</translation>
    </message>
    <message>
        <source>Klein voorbeeldfilmpje met watermerk</source>
        <translation>Pequeno filme de pré-visualização com marca de água</translation>
    </message>
    <message>
        <source>Een reeks gevonden steekproeven; dit is geen doorlopend herstelde video.</source>
        <translation>Uma série de amostras encontradas; não é um vídeo recuperado de forma contínua.</translation>
    </message>
    <message>
        <source>Vorig beeld</source>
        <translation>Fotograma anterior</translation>
    </message>
    <message>
        <source>Volgend beeld</source>
        <translation>Fotograma seguinte</translation>
    </message>
    <message>
        <source>Deze beelden zijn steekproeven, geen volledige afspeelcontrole.</source>
        <translation>Estes fotogramas são amostras, não uma verificação completa de reprodução.</translation>
    </message>
    <message>
        <source>Alleen beeld · geen audio</source>
        <translation>Apenas imagem · sem áudio</translation>
    </message>
    <message>
        <source>Geen voorbeeld beschikbaar.</source>
        <translation>Nenhuma pré-visualização disponível.</translation>
    </message>
    <message>
        <source>%@ van %@ steekproeven beschikbaar</source>
        <translation>%@ de %@ amostras disponíveis</translation>
    </message>
</context>
<context>
    <name>app::CopiedCategory</name>
    <message>
        <source>Alles</source>
        <translation>Tudo</translation>
    </message>
    <message>
        <source>Geen</source>
        <translation>Nenhum</translation>
    </message>
    <message>
        <source>%@ bestand</source>
        <translation>%@ ficheiro</translation>
    </message>
    <message>
        <source>%@ bestanden</source>
        <translation>%@ ficheiros</translation>
    </message>
    <message>
        <source>%@ gekozen</source>
        <translation>%@ escolhidos</translation>
    </message>
</context>
<context>
    <name>app::CopiedGroup</name>
    <message>
        <source>Teruggekopieerd zoals ze waren</source>
        <translation>Copiados como estavam</translation>
    </message>
    <message>
        <source>Hele bestanden in hun eigen formaat, met hun geluid en mappen. Zonder limiet.</source>
        <translation>Ficheiros completos no seu próprio formato, com o som e as pastas. Sem limite.</translation>
    </message>
    <message>
        <source>%@ opname kon niet worden beoordeeld in de tijd die de lijst neemt. Ze wordt teruggekopieerd zoals ze is: of ze opent, is niet bekend, en als ze beschadigd is, wordt ze niet herbouwd.</source>
        <translation>%@ gravação não pôde ser avaliada no tempo que a lista demora. É copiada como está: não se sabe se abre e, se estiver danificada, não é reconstruída.</translation>
    </message>
    <message>
        <source>%@ opnamen konden niet worden beoordeeld in de tijd die de lijst neemt. Ze worden teruggekopieerd zoals ze zijn: of ze openen, is niet bekend, en een beschadigde ertussen wordt niet herbouwd.</source>
        <translation>%@ gravações não puderam ser avaliadas no tempo que a lista demora. São copiadas como estão: não se sabe se abrem, e uma danificada entre elas não é reconstruída.</translation>
    </message>
</context>
<context>
    <name>app::FindingsListModel</name>
    <message>
        <source>Toon meer</source>
        <translation>Mostrar mais</translation>
    </message>
    <message>
        <source>Selecteer bestand %@</source>
        <translation>Selecionar ficheiro %@</translation>
    </message>
</context>
<context>
    <name>app::GroupHeader</name>
    <message>
        <source>Alles</source>
        <translation>Tudo</translation>
    </message>
    <message>
        <source>Geen</source>
        <translation>Nenhum</translation>
    </message>
    <message>
        <source>%@ van %@ gekozen</source>
        <translation>%@ de %@ escolhidos</translation>
    </message>
</context>
<context>
    <name>app::RecoveryBar</name>
    <message>
        <source>Opslaan in</source>
        <translation>Guardar em</translation>
    </message>
    <message>
        <source>Kies…</source>
        <translation>Escolher…</translation>
    </message>
    <message>
        <source>Nog niets om te kiezen. Wat de zoektocht vindt, kun je hier kiezen.</source>
        <translation>Ainda não há nada para escolher. O que a pesquisa encontrar, pode escolher aqui.</translation>
    </message>
    <message>
        <source>Kies wat je wilt terughalen.</source>
        <translation>Escolha o que quer recuperar.</translation>
    </message>
    <message>
        <source>%@ bestand om terug te kopiëren · %@</source>
        <translation>%@ ficheiro para copiar · %@</translation>
    </message>
    <message>
        <source>%@ bestanden om terug te kopiëren · %@</source>
        <translation>%@ ficheiros para copiar · %@</translation>
    </message>
    <message>
        <source>%@ opname om te herbouwen · %@ aan beeld</source>
        <translation>%@ gravação para reconstruir · %@ de imagem</translation>
    </message>
    <message>
        <source>%@ opnamen om te herbouwen · %@ aan beeld</source>
        <translation>%@ gravações para reconstruir · %@ de imagem</translation>
    </message>
    <message>
        <source>Een map op een andere schijf</source>
        <translation>Uma pasta noutro disco</translation>
    </message>
    <message>
        <source>Terughalen…</source>
        <translation>Recuperar…</translation>
    </message>
    <message>
        <source>%@ onderdeel terughalen…</source>
        <translation>Recuperar %@ item…</translation>
    </message>
    <message>
        <source>%@ onderdelen terughalen…</source>
        <translation>Recuperar %@ itens…</translation>
    </message>
</context>
<context>
    <name>app::fragment_export_texts</name>
    <message>
        <source>Kies een map op een andere schijf voor je delen</source>
        <translation>Escolha uma pasta em outro disco para os seus trechos</translation>
    </message>
    <message>
        <source>Blackmagic RAW herbouwen: %@ van %@…</source>
        <translation>Reconstruindo Blackmagic RAW: %@ de %@…</translation>
    </message>
    <message>
        <source>%@ Blackmagic RAW-opname is herbouwd en zonder watermerk bewaard.</source>
        <translation>%@ gravação Blackmagic RAW foi reconstruída e salva sem marca d’água.</translation>
    </message>
    <message>
        <source>%@ Blackmagic RAW-opnamen zijn herbouwd en zonder watermerk bewaard.</source>
        <translation>%@ gravações Blackmagic RAW foram reconstruídas e salvas sem marca d’água.</translation>
    </message>
    <message>
        <source>Alleen beeld: een ProRes-kopie bevat geen geluid.</source>
        <translation>Somente imagem: uma cópia ProRes não contém som.</translation>
    </message>
    <message>
        <source>Het herbouwen van Blackmagic RAW is gestopt. Wat klaar was, blijft bewaard.</source>
        <translation>A reconstrução do Blackmagic RAW foi interrompida. O que estava pronto foi mantido.</translation>
    </message>
    <message>
        <source>Het herbouwen van Blackmagic RAW is mislukt: %@. Wat klaar was, blijft bewaard.</source>
        <translation>A reconstrução do Blackmagic RAW falhou: %@. O que estava pronto foi mantido.</translation>
    </message>
    <message>
        <source>Het referentieprofiel van deze preview is niet beschikbaar. Kies dezelfde referentiemap en probeer het opnieuw.</source>
        <translation>O perfil de referência desta prévia não está disponível. Escolha a mesma pasta de referência e tente novamente.</translation>
    </message>
</context>
<context>
    <name>app::movie_picture_texts</name>
    <message>
        <source>Blackmagic RAW herbouwen: %@ van %@, beeld %@ van %@…</source>
        <translation>Reconstruindo Blackmagic RAW: %@ de %@, quadro %@ de %@…</translation>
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
        <translation>Nenhum disco externo encontrado</translation>
    </message>
    <message>
        <source>Sluit de schijf aan en kies Vernieuw.</source>
        <translation>Ligue o disco e escolha Atualizar.</translation>
    </message>
    <message>
        <source>Veilige systeemtoegang is klaar</source>
        <translation>O acesso seguro ao sistema está pronto</translation>
    </message>
    <message>
        <source>Geef toestemming</source>
        <translation>Dar autorização</translation>
    </message>
    <message>
        <source>Systeemtoegang wordt automatisch voorbereid</source>
        <translation>O acesso ao sistema está a ser preparado automaticamente</translation>
    </message>
    <message>
        <source>Met Start veilige scan wordt de schijf automatisch gecontroleerd, tijdelijk ontkoppeld en uitsluitend read-only gelezen. De bron wordt nooit gewijzigd.</source>
        <translation>Com Iniciar análise segura, o disco é verificado automaticamente, desmontado temporariamente e lido apenas em modo só de leitura. A origem nunca é alterada.</translation>
    </message>
    <message>
        <source>Fysieke scanjobs</source>
        <translation>Trabalhos de análise física</translation>
    </message>
    <message>
        <source>Vernieuw</source>
        <translation>Atualizar</translation>
    </message>
    <message>
        <source>Kies de schijf die je wilt scannen.</source>
        <translation>Escolha o disco que quer analisar.</translation>
    </message>
    <message>
        <source>Eenmalig het wachtwoord van een beheerder is nodig (pkexec)</source>
        <translation>É necessária uma vez a palavra-passe de um administrador (pkexec)</translation>
    </message>
</context>
<context>
    <name>app::PhysicalExtractionCard</name>
    <message>
        <source>Toon bewijs</source>
        <translation>Mostrar evidência</translation>
    </message>
    <message>
        <source>Maak BRAW + preview</source>
        <translation>Criar BRAW + pré-visualização</translation>
    </message>
    <message>
        <source>Video-only BRAW opgebouwd</source>
        <translation>BRAW só de vídeo criado</translation>
    </message>
    <message>
        <source>Toon herstelde BRAW</source>
        <translation>Mostrar BRAW recuperado</translation>
    </message>
    <message>
        <source>Toon previewbestanden</source>
        <translation>Mostrar ficheiros de pré-visualização</translation>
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
        <translation>Escolher</translation>
    </message>
    <message>
        <source>Gekozen</source>
        <translation>Escolhido</translation>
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
        <translation>Lido nesta passagem</translation>
    </message>
    <message>
        <source>Alleen de 128 grootste groepen worden in deze eerste GUI-laag getoond.</source>
        <translation>Nesta primeira vista só são mostrados os 128 maiores grupos.</translation>
    </message>
    <message>
        <source>Exact framebewijs; nog niet afspeelbaar</source>
        <translation>Evidência exata de fotogramas; ainda não reproduzível</translation>
    </message>
    <message>
        <source>Extracties</source>
        <translation>Extrações</translation>
    </message>
    <message>
        <source>Annuleer</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Hervat vanaf checkpoint</source>
        <translation>Retomar a partir do ponto de controlo</translation>
    </message>
    <message>
        <source>Checkpoint bewaard</source>
        <translation>Ponto de controlo guardado</translation>
    </message>
    <message>
        <source>Scan %@</source>
        <translation>Análise %@</translation>
    </message>
    <message>
        <source>%@ geldige frames · %@ afgewezen · %@ fysieke groepen</source>
        <translation>%@ fotogramas válidos · %@ rejeitados · %@ grupos físicos</translation>
    </message>
    <message>
        <source>Gevonden video’s (%@)</source>
        <translation>Vídeos encontrados (%@)</translation>
    </message>
    <message>
        <source>Extraheer groep #%@ veilig</source>
        <translation>Extrair o grupo n.º %@ com segurança</translation>
    </message>
</context>
<context>
    <name>app::PreviewPictureArea</name>
    <message>
        <source>Previewbeeld ontbreekt</source>
        <translation>Imagem de pré-visualização em falta</translation>
    </message>
    <message>
        <source>%@ / %@</source>
        <translation>%@ / %@</translation>
    </message>
    <message>
        <source>Watermerkpreview beeld %@ van %@</source>
        <translation>Pré-visualização com marca d’água, imagem %@ de %@</translation>
    </message>
</context>
<context>
    <name>app::WatermarkedPreviewPlayer</name>
    <message>
        <source>Watermerkpreview</source>
        <translation>Pré-visualização com marca d’água</translation>
    </message>
    <message>
        <source>%@ beelden · zonder audio</source>
        <translation>%@ imagens · sem áudio</translation>
    </message>
    <message>
        <source>Dit is een verspreide, afgeleide preview. Het watermerk is permanent in ieder beeld gebrand; audio en niet-getoonde frames zijn niet beoordeeld.</source>
        <translation>Esta é uma pré-visualização dispersa e derivada. A marca d’água está gravada de forma permanente em cada imagem; o áudio e os fotogramas não mostrados não foram avaliados.</translation>
    </message>
</context>
<context>
    <name>app::SearchStepRow</name>
    <message>
        <source>gestopt</source>
        <translation>parado</translation>
    </message>
    <message>
        <source>bezig</source>
        <translation>em curso</translation>
    </message>
    <message>
        <source>wacht</source>
        <translation>à espera</translation>
    </message>
    <message>
        <source>klaar</source>
        <translation>concluído</translation>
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
        <translation>O seu computador está a funcionar com bateria. Ligue o carregador e mantenha a tampa aberta: com a tampa fechada, o trabalho pausa até o computador voltar a acordar.</translation>
    </message>
</context>
<context>
    <name>app::SearchProgressCard</name>
    <message>
        <source>Deze schijf wordt doorzocht</source>
        <translation>Este disco está a ser pesquisado</translation>
    </message>
    <message>
        <source>Wat er gevonden wordt, komt in de lijst hieronder. Je kunt al bestanden terughalen terwijl er gezocht wordt.</source>
        <translation>O que for encontrado aparece na lista abaixo. Já pode recuperar ficheiros enquanto a pesquisa decorre.</translation>
    </message>
    <message>
        <source>Stop voorlopig</source>
        <translation>Parar por agora</translation>
    </message>
    <message>
        <source>Het zoeken stopte voordat de hele schijf was gelezen</source>
        <translation>A pesquisa parou antes de o disco inteiro ser lido</translation>
    </message>
    <message>
        <source>Probeer het opnieuw</source>
        <translation>Tentar novamente</translation>
    </message>
    <message>
        <source>Het zoeken is stilgezet voordat de hele schijf was gelezen</source>
        <translation>A pesquisa foi pausada antes de o disco inteiro ser lido</translation>
    </message>
    <message>
        <source>Opnamen die hun naam kwijt zijn, kunnen nog ontbreken. Doorgaan controleert eerst wat al gelezen was.</source>
        <translation>Podem ainda faltar gravações que perderam o nome. Continuar verifica primeiro o que já tinha sido lido.</translation>
    </message>
    <message>
        <source>Ga door</source>
        <translation>Continuar</translation>
    </message>
    <message>
        <source>Alleen de namen op deze schijf zijn gelezen</source>
        <translation>Apenas os nomes neste disco foram lidos</translation>
    </message>
    <message>
        <source>Lees de hele schijf één keer om opnamen te vinden die hun naam kwijt zijn. Bij een schijf van 1 TB kan dat een paar uur duren.</source>
        <translation>Leia o disco inteiro uma vez para encontrar gravações que perderam o nome. Num disco de 1 TB pode demorar algumas horas.</translation>
    </message>
    <message>
        <source>Lees de hele schijf</source>
        <translation>Ler o disco inteiro</translation>
    </message>
    <message>
        <source>Op deze schijf staat meer dan één zoektocht kon opsommen</source>
        <translation>Este disco contém mais do que uma pesquisa conseguiu listar</translation>
    </message>
    <message>
        <source>Ga door om de opnamen te vinden die nog ontbreken.</source>
        <translation>Continue para encontrar as gravações que ainda faltam.</translation>
    </message>
    <message>
        <source>De namen op deze schijf moeten opnieuw worden gelezen</source>
        <translation>Os nomes neste disco têm de ser lidos novamente</translation>
    </message>
    <message>
        <source>Reelkeep bewaart ze tot de computer opnieuw opstart. Het lezen ervan duurt ongeveer een minuut.</source>
        <translation>O Reelkeep guarda-os até o computador reiniciar. Lê-los demora cerca de um minuto.</translation>
    </message>
    <message>
        <source>Lees ze opnieuw</source>
        <translation>Ler novamente</translation>
    </message>
    <message>
        <source>Er is nog niet gezocht naar bestanden die hun naam kwijt zijn</source>
        <translation>Ainda não se procuraram ficheiros que perderam o nome</translation>
    </message>
    <message>
        <source>Reelkeep zoekt ze op de plekken die het lezen van de schijf heeft gevonden.</source>
        <translation>O Reelkeep procura-os nos locais que a leitura do disco encontrou.</translation>
    </message>
    <message>
        <source>Zoek ze</source>
        <translation>Procurá-los</translation>
    </message>
    <message>
        <source>Wachten op je schijf…</source>
        <translation>À espera do seu disco…</translation>
    </message>
    <message>
        <source>Het gaat vanzelf verder als de schijf terug is.</source>
        <translation>Continua sozinho quando o disco voltar.</translation>
    </message>
    <message>
        <source>Stop met wachten</source>
        <translation>Deixar de esperar</translation>
    </message>
    <message>
        <source>Je Blackmagic RAW-opnamen worden klaargemaakt</source>
        <translation>As suas gravações Blackmagic RAW estão a ser preparadas</translation>
    </message>
    <message>
        <source>Elke opname verschijnt in de lijst zodra ze klaar is, en kan dan worden gekozen.</source>
        <translation>Cada gravação aparece na lista assim que estiver pronta e pode então ser escolhida.</translation>
    </message>
    <message>
        <source>Pauzeer</source>
        <translation>Pausar</translation>
    </message>
    <message>
        <source>Blackmagic RAW-opnamen wachten om te worden klaargemaakt</source>
        <translation>Há gravações Blackmagic RAW à espera de ser preparadas</translation>
    </message>
    <message>
        <source>Ze kunnen worden gekozen zodra hun beelden zijn gelezen.</source>
        <translation>Podem ser escolhidas assim que os seus fotogramas forem lidos.</translation>
    </message>
    <message>
        <source>%@ Blackmagic RAW-opname kon niet worden klaargemaakt</source>
        <translation>%@ gravação Blackmagic RAW não pôde ser preparada</translation>
    </message>
    <message>
        <source>%@ Blackmagic RAW-opnamen konden niet worden klaargemaakt</source>
        <translation>%@ gravações Blackmagic RAW não puderam ser preparadas</translation>
    </message>
    <message>
        <source>Een Blackmagic RAW-opname wordt gelezen met een hele opname van dezelfde camera. Kies een map waar er een in staat, of probeer het opnieuw.</source>
        <translation>Uma gravação Blackmagic RAW é lida com uma gravação completa da mesma câmara. Escolha uma pasta que contenha uma, ou tente novamente.</translation>
    </message>
    <message>
        <source>Kies een map…</source>
        <translation>Escolher uma pasta…</translation>
    </message>
</context>
<context>
    <name>app::RecoveryListView</name>
    <message>
        <source>Probeer het opnieuw</source>
        <translation>Tentar novamente</translation>
    </message>
    <message>
        <source>Wat terug kan</source>
        <translation>O que pode ser recuperado</translation>
    </message>
    <message>
        <source>Kies wat je wilt. Alles wordt op een andere schijf bewaard, nooit op deze.</source>
        <translation>Escolha o que quiser. Tudo é guardado noutro disco, nunca neste.</translation>
    </message>
    <message>
        <source>De lijst van deze schijf kon niet worden gelezen.</source>
        <translation>Não foi possível ler a lista deste disco.</translation>
    </message>
    <message>
        <source>Lees de lijst opnieuw</source>
        <translation>Ler a lista novamente</translation>
    </message>
    <message>
        <source>Er kon niet worden gezocht naar bestanden die hun naam kwijt zijn.</source>
        <translation>Não foi possível procurar ficheiros que perderam o nome.</translation>
    </message>
    <message>
        <source>Nog niets gevonden. Wat de zoektocht vindt, verschijnt hier.</source>
        <translation>Ainda nada encontrado. O que a pesquisa encontrar aparece aqui.</translation>
    </message>
    <message>
        <source>Op deze schijf is niets gevonden dat terug kan.</source>
        <translation>Não foi encontrado nada recuperável neste disco.</translation>
    </message>
</context>
<context>
    <name>app::ReadOnlyDrivesNotice</name>
    <message>
        <source>%@ is aangesloten terwijl Reelkeep zoekt, en daarom alleen-lezen gekoppeld: zo komt er niets op. Wil je daar opslaan wat terugkomt, geef hem dan vrij. Na het zoeken wordt hij vanzelf weer gewoon gekoppeld.</source>
        <translation>%@ foi ligado enquanto o Reelkeep pesquisa e, por isso, foi montado só de leitura: assim nada é escrito nele. Se quiser guardar lá o que for recuperado, liberte-o. Depois da pesquisa volta a ser montado normalmente por si.</translation>
    </message>
    <message>
        <source>Vrijgeven om op te slaan</source>
        <translation>Libertar para guardar</translation>
    </message>
</context>
<context>
    <name>app::RebuiltGroup</name>
    <message>
        <source>Beeld voor beeld herbouwd</source>
        <translation>Reconstruído quadro a quadro</translation>
    </message>
    <message>
        <source>Reelkeep kan geen RED-, Canon RAW- of Nikon RAW-opnamen afspelen. Hun beelden worden hier niet getoond, en een herbouwd bestand wordt niet afgespeeld om het te controleren: open het daarna in de software van de cameramaker of in DaVinci Resolve.</source>
        <translation>O Reelkeep não consegue reproduzir gravações RED, Canon RAW ou Nikon RAW. Os quadros delas não são mostrados aqui, e um arquivo reconstruído não é reproduzido para verificação: abra-o depois no software do fabricante da câmera ou no DaVinci Resolve.</translation>
    </message>
    <message>
        <source>Blackmagic RAW komt terug als</source>
        <translation>Blackmagic RAW volta como</translation>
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
        <translation>Um arquivo no formato original mantém cada quadro como está no disco: os danos que estas prévias preenchem com quadros vizinhos continuam nele. Escolha Vídeo reparado para a imagem como você a vê aqui.</translation>
    </message>
    <message>
        <source>Beschadigde opnamen. Reelkeep maakt een nieuw bestand van elk beeld dat nog te lezen is. Waar beelden te zien zijn, bekijk ze voordat je kiest.</source>
        <translation>Gravações danificadas. O Reelkeep cria um arquivo novo com cada quadro que ainda pode ser lido. Onde houver quadros visíveis, veja-os antes de escolher.</translation>
    </message>
    <message>
        <source>Beschadigde opnamen. Reelkeep maakt een nieuw bestand van elk beeld dat nog te lezen is.</source>
        <translation>Gravações danificadas. O Reelkeep cria um arquivo novo com cada quadro que ainda pode ser lido.</translation>
    </message>
    <message>
        <source>Alleen beeld: een ProRes-kopie bevat geen geluid.</source>
        <translation>Somente imagem: uma cópia ProRes não contém som.</translation>
    </message>
    <message>
        <source>Het geluid komt mee waar het nog op de schijf staat; waar het verloren ging, is het stil.</source>
        <translation>O som vem junto onde ainda está no disco; onde se perdeu, fica em silêncio.</translation>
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
        <translation>Escolha de restauro</translation>
    </message>
    <message>
        <source>Kies</source>
        <translation>Escolher</translation>
    </message>
</context>
<context>
    <name>app::DiagnosisGroupList</name>
    <message>
        <source>Geen groepen gevonden</source>
        <translation>Nenhum grupo encontrado</translation>
    </message>
</context>
<context>
    <name>app::DiagnosisRestoreSection</name>
    <message>
        <source>Gekozen video</source>
        <translation>Vídeo escolhido</translation>
    </message>
    <message>
        <source>Groep #%@</source>
        <translation>Grupo n.º %@</translation>
    </message>
    <message>
        <source>Geen</source>
        <translation>Nenhum</translation>
    </message>
    <message>
        <source>Herstelde BRAW is gereed</source>
        <translation>O BRAW restaurado está pronto</translation>
    </message>
    <message>
        <source>Toon herstelde video in map</source>
        <translation>Mostrar o vídeo restaurado na pasta</translation>
    </message>
    <message>
        <source>Herstel geselecteerde video</source>
        <translation>Restaurar o vídeo selecionado</translation>
    </message>
    <message>
        <source>Maak watermerkpreview</source>
        <translation>Criar pré-visualização com marca de água</translation>
    </message>
    <message>
        <source>Toon previewbestanden</source>
        <translation>Mostrar ficheiros de pré-visualização</translation>
    </message>
    <message>
        <source>Toon previewrapport</source>
        <translation>Mostrar o relatório de pré-visualização</translation>
    </message>
</context>
<context>
    <name>app::DiagnosisSummaryView</name>
    <message>
        <source>Diagnoseoverzicht</source>
        <translation>Resumo do diagnóstico</translation>
    </message>
    <message>
        <source>Categorie</source>
        <translation>Categoria</translation>
    </message>
    <message>
        <source>Bewijssterkte</source>
        <translation>Força da evidência</translation>
    </message>
    <message>
        <source>Geldige frames</source>
        <translation>Fotogramas válidos</translation>
    </message>
    <message>
        <source>Afgewezen kandidaten</source>
        <translation>Candidatos rejeitados</translation>
    </message>
    <message>
        <source>Kandidaatgroepen</source>
        <translation>Grupos candidatos</translation>
    </message>
    <message>
        <source>Selecteerbare groepen</source>
        <translation>Grupos selecionáveis</translation>
    </message>
    <message>
        <source>Geselecteerde frames</source>
        <translation>Fotogramas selecionados</translation>
    </message>
    <message>
        <source>Geselecteerde bytes</source>
        <translation>Bytes selecionados</translation>
    </message>
    <message>
        <source>Gevonden videogroepen</source>
        <translation>Grupos de vídeo encontrados</translation>
    </message>
    <message>
        <source>Exact gehashte frames</source>
        <translation>Fotogramas com hash exato</translation>
    </message>
    <message>
        <source>Direct SDK-geschikt</source>
        <translation>Diretamente elegíveis para o SDK</translation>
    </message>
    <message>
        <source>Eerst reconstructie nodig</source>
        <translation>Primeiro é necessária reconstrução</translation>
    </message>
    <message>
        <source>Previewbestanden aanwezig</source>
        <translation>Ficheiros de pré-visualização presentes</translation>
    </message>
    <message>
        <source>Preview-evidence</source>
        <translation>Evidência de pré-visualização</translation>
    </message>
    <message>
        <source>Herstel geselecteerde video</source>
        <translation>Restaurar o vídeo selecionado</translation>
    </message>
    <message>
        <source>Technische herstelinstellingen (engineering)</source>
        <translation>Definições técnicas de restauro (engenharia)</translation>
    </message>
</context>
<context>
    <name>app::RecoveryStepsView</name>
    <message>
        <source>Deze stap kopieert uitsluitend opnieuw gevalideerde framebytes naar een nieuw bestand. Het bronbestand blijft alleen-lezen.</source>
        <translation>Este passo copia apenas bytes de fotogramas revalidados para um ficheiro novo. O ficheiro de origem permanece só de leitura.</translation>
    </message>
    <message>
        <source>Gekozen groep</source>
        <translation>Grupo escolhido</translation>
    </message>
    <message>
        <source>Catalogus SHA-256</source>
        <translation>SHA-256 do catálogo</translation>
    </message>
    <message>
        <source>Ik begrijp dat dit een exact framepakket maakt, nog geen speelbare BRAW</source>
        <translation>Compreendo que isto cria um pacote de fotogramas exato, ainda não um BRAW reproduzível</translation>
    </message>
    <message>
        <source>Extraheer gekozen groep</source>
        <translation>Extrair o grupo escolhido</translation>
    </message>
    <message>
        <source>Exact framepakket veilig aangemaakt</source>
        <translation>Pacote de fotogramas exato criado em segurança</translation>
    </message>
    <message>
        <source>Groep</source>
        <translation>Grupo</translation>
    </message>
    <message>
        <source>Exacte bytes</source>
        <translation>Bytes exatos</translation>
    </message>
    <message>
        <source>Toon framepakket</source>
        <translation>Mostrar o pacote de fotogramas</translation>
    </message>
    <message>
        <source>Toon extractierapport</source>
        <translation>Mostrar o relatório de extração</translation>
    </message>
    <message>
        <source>Dit bestand is bewijs/input voor de volgende containersynthese; het is nog niet afspeelbaar.</source>
        <translation>Este ficheiro é prova/entrada para a próxima síntese do contentor; ainda não é reproduzível.</translation>
    </message>
    <message>
        <source>Volgende stap: video-only BRAW bouwen</source>
        <translation>Próximo passo: criar um BRAW só de vídeo</translation>
    </message>
    <message>
        <source>De app maakt een nieuwe BRAW-container rond de exacte frames. Audio en opname-specifieke identiteit worden bewust niet overgenomen.</source>
        <translation>A app cria um contentor BRAW novo à volta dos fotogramas exatos. O áudio e a identidade específica da gravação não são transferidos de propósito.</translation>
    </message>
    <message>
        <source>Gezond compatibel BRAW-profiel</source>
        <translation>Perfil BRAW compatível e saudável</translation>
    </message>
    <message>
        <source>Ik begrijp dat deze eerste herstelde BRAW alleen video bevat</source>
        <translation>Compreendo que este primeiro BRAW restaurado contém apenas vídeo</translation>
    </message>
    <message>
        <source>Bouw video-only BRAW</source>
        <translation>Criar BRAW só de vídeo</translation>
    </message>
    <message>
        <source>Video-only BRAW structureel gevalideerd</source>
        <translation>BRAW só de vídeo validado estruturalmente</translation>
    </message>
    <message>
        <source>Frames</source>
        <translation>Fotogramas</translation>
    </message>
    <message>
        <source>Grootte</source>
        <translation>Tamanho</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Áudio</translation>
    </message>
    <message>
        <source>Bewust weggelaten</source>
        <translation>Omitido de propósito</translation>
    </message>
    <message>
        <source>Toon herstelde BRAW</source>
        <translation>Mostrar BRAW recuperado</translation>
    </message>
    <message>
        <source>Toon syntheserapport</source>
        <translation>Mostrar o relatório de síntese</translation>
    </message>
    <message>
        <source>Laatste technische poort: officiële SDK</source>
        <translation>Última porta técnica: SDK oficial</translation>
    </message>
    <message>
        <source>De app controleert de eerste, middelste en laatste unieke framepositie met de geïnstalleerde Blackmagic RAW SDK. Er worden geen previews of bronwijzigingen gemaakt.</source>
        <translation>A app verifica a primeira, a do meio e a última posição de fotograma única com o Blackmagic RAW SDK instalado. Não são criadas pré-visualizações nem alterações à origem.</translation>
    </message>
    <message>
        <source>Ik geef toestemming voor read-only SDK-decode van maximaal drie controleframes</source>
        <translation>Autorizo a descodificação só de leitura pelo SDK de no máximo três fotogramas de controlo</translation>
    </message>
    <message>
        <source>Valideer met officiële SDK</source>
        <translation>Validar com o SDK oficial</translation>
    </message>
    <message>
        <source>Officiële SDK-validatie geslaagd</source>
        <translation>Validação com o SDK oficial aprovada</translation>
    </message>
    <message>
        <source>Officiële SDK-validatie gefaald</source>
        <translation>Validação com o SDK oficial falhou</translation>
    </message>
    <message>
        <source>SDK-versie</source>
        <translation>Versão do SDK</translation>
    </message>
    <message>
        <source>Frames gecontroleerd</source>
        <translation>Fotogramas verificados</translation>
    </message>
    <message>
        <source>Frameposities</source>
        <translation>Posições de fotograma</translation>
    </message>
    <message>
        <source>Toon SDK-validatierapport</source>
        <translation>Mostrar o relatório de validação do SDK</translation>
    </message>
    <message>
        <source>Officiële SDK-validatie is uitgevoerd.</source>
        <translation>A validação com o SDK oficial foi realizada.</translation>
    </message>
    <message>
        <source>Container, index en frames zijn gevalideerd; officiële SDK-decode volgt nog als aparte controle.</source>
        <translation>O contentor, o índice e os fotogramas estão validados; a descodificação pelo SDK oficial segue como verificação separada.</translation>
    </message>
    <message>
        <source>decode + verwerking geslaagd</source>
        <translation>descodificação + processamento bem-sucedidos</translation>
    </message>
    <message>
        <source>gefaald</source>
        <translation>falhou</translation>
    </message>
    <message>
        <source>Geen</source>
        <translation>Nenhum</translation>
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
        <translation>Retomar</translation>
    </message>
    <message>
        <source>Annuleer</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Toon jobmap</source>
        <translation>Mostrar pasta da tarefa</translation>
    </message>
    <message>
        <source>Bron SHA-256</source>
        <translation>SHA-256 da origem</translation>
    </message>
    <message>
        <source>Brongrootte</source>
        <translation>Tamanho da origem</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>Operação</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>Eventos</translation>
    </message>
    <message>
        <source>Herstarts</source>
        <translation>Reinícios</translation>
    </message>
    <message>
        <source>Forensische identiteit</source>
        <translation>Identidade forense</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Pad</source>
        <translation>Caminho</translation>
    </message>
    <message>
        <source>Toon resultaat in map</source>
        <translation>Mostrar o resultado na pasta</translation>
    </message>
    <message>
        <source>Resultaat</source>
        <translation>Resultado</translation>
    </message>
    <message>
        <source>Fout</source>
        <translation>Erro</translation>
    </message>
    <message>
        <source>Deze fout is mogelijk opnieuw uitvoerbaar.</source>
        <translation>Pode funcionar se for executado novamente.</translation>
    </message>
    <message>
        <source>Voor deze fout is nieuwe, geldige invoer nodig.</source>
        <translation>Este erro exige uma entrada nova e válida.</translation>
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
        <translation>A verificar</translation>
    </message>
    <message>
        <source>Klaar</source>
        <translation>Pronto</translation>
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
        <translation>Parar</translation>
    </message>
    <message>
        <source>Naast wat terugkwam wordt een verslag bewaard. Controleer belangrijke opnamen ook in je montageprogramma.</source>
        <translation>Um relatório é guardado junto ao que foi recuperado. Verifique também as gravações importantes no seu programa de edição.</translation>
    </message>
    <message>
        <source>Andere schijf</source>
        <translation>Outro disco</translation>
    </message>
    <message>
        <source>Terug naar de lijst</source>
        <translation>Voltar à lista</translation>
    </message>
    <message>
        <source>Ga verder met onafgemaakte bestanden</source>
        <translation>Continuar com os arquivos inacabados</translation>
    </message>
    <message>
        <source>Toon in map</source>
        <translation>Mostrar na pasta</translation>
    </message>
    <message>
        <source>Stopt na de huidige stap…</source>
        <translation>Para após a etapa atual…</translation>
    </message>
    <message>
        <source>Pauzeer na deze stap</source>
        <translation>Pausar após esta etapa</translation>
    </message>
    <message>
        <source>Herbouwd</source>
        <translation>Reconstruído</translation>
    </message>
    <message>
        <source>%@ opname</source>
        <translation>%@ gravação</translation>
    </message>
    <message>
        <source>%@ opnamen</source>
        <translation>%@ gravações</translation>
    </message>
    <message>
        <source>Toon ze</source>
        <translation>Mostrar</translation>
    </message>
    <message>
        <source>Teruggekopieerd</source>
        <translation>Copiados de volta</translation>
    </message>
    <message>
        <source>%@ bestand</source>
        <translation>%@ ficheiro</translation>
    </message>
    <message>
        <source>%@ bestanden</source>
        <translation>%@ ficheiros</translation>
    </message>
    <message>
        <source>%@ beschadigde opname is gekozen en niet herbouwd. Die staat nog in de lijst.</source>
        <translation>%@ gravação danificada foi escolhida e não reconstruída. Ela ainda está na lista.</translation>
    </message>
    <message>
        <source>%@ beschadigde opnamen zijn gekozen en niet herbouwd. Ze staan nog in de lijst.</source>
        <translation>%@ gravações danificadas foram escolhidas e não reconstruídas. Elas ainda estão na lista.</translation>
    </message>
</context>
<context>
    <name>app::SimpleResultRow</name>
    <message>
        <source>Wacht</source>
        <translation>Aguardando</translation>
    </message>
    <message>
        <source>Beelden veilig uitlezen</source>
        <translation>Lendo quadros com segurança</translation>
    </message>
    <message>
        <source>Nieuwe BRAW opbouwen</source>
        <translation>Criando um novo BRAW</translation>
    </message>
    <message>
        <source>Controleren met officiële SDK</source>
        <translation>Verificando com o SDK oficial</translation>
    </message>
    <message>
        <source>Opgeslagen · steekproeven gecontroleerd</source>
        <translation>Salvo · amostras verificadas</translation>
    </message>
    <message>
        <source>Niet hersteld</source>
        <translation>Não recuperado</translation>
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
        <translation>Verificação do arquivo</translation>
    </message>
    <message>
        <source>SHA-256: %@</source>
        <translation>SHA-256: %@</translation>
    </message>
    <message>
        <source>Deze vingerafdruk controleert het opgeslagen bestand. SDK-steekproeven zijn geen volledige afspeelcontrole.</source>
        <translation>Esta impressão digital verifica o arquivo salvo. As amostras do SDK não são uma verificação completa de reprodução.</translation>
    </message>
</context>
<context>
    <name>app::SimpleDiskStep</name>
    <message>
        <source>Kies je bron</source>
        <translation>Escolha a sua origem</translation>
    </message>
    <message>
        <source>Vernieuw</source>
        <translation>Atualizar</translation>
    </message>
    <message>
        <source>Toon eerdere vondsten</source>
        <translation>Mostrar achados anteriores</translation>
    </message>
    <message>
        <source>Doorzoek deze schijf</source>
        <translation>Pesquisar este disco</translation>
    </message>
    <message>
        <source>De eerste vondsten verschijnen binnen een minuut. Daarna leest Reelkeep de hele schijf één keer, voor opnamen die hun naam kwijt zijn. Bij een schijf van 1 TB kan dat een paar uur duren; je kunt stoppen en later verdergaan.</source>
        <translation>Os primeiros achados aparecem em menos de um minuto. Depois, o Reelkeep lê o disco inteiro uma vez, para gravações que perderam o nome. Num disco de 1 TB isso pode levar algumas horas; pode parar e continuar depois.</translation>
    </message>
    <message>
        <source>Werken vanaf een schijfimage</source>
        <translation>Trabalhar a partir de uma imagem de disco</translation>
    </message>
    <message>
        <source>Heb je al een forensische kopie? Analyseer die image om de oorspronkelijke schijf te ontzien. Direct scannen leest de aangesloten schijf; Reelkeep maakt daarbij niet automatisch een image.</source>
        <translation>Já tem uma cópia forense? Analise essa imagem para poupar o disco original. A varredura direta lê o disco conectado; o Reelkeep não cria uma imagem automaticamente.</translation>
    </message>
    <message>
        <source>Kies een bestaande schijfimage…</source>
        <translation>Escolher uma imagem de disco existente…</translation>
    </message>
    <message>
        <source>Geen externe schijf gevonden</source>
        <translation>Nenhum disco externo encontrado</translation>
    </message>
    <message>
        <source>Sluit de schijf aan en kies Vernieuw.</source>
        <translation>Ligue o disco e escolha Atualizar.</translation>
    </message>
    <message>
        <source>Beschermd: het systeem opent deze schijf alleen-lezen, ook als Reelkeep gesloten is.</source>
        <translation>Protegido: o sistema abre este disco somente para leitura, mesmo com o Reelkeep fechado.</translation>
    </message>
    <message>
        <source>Is dit niet de schijf waarvan je wilt herstellen, maar bijvoorbeeld de schijf waar je naartoe exporteert? Kies dan ‘Klaar met deze schijf’.</source>
        <translation>Este não é o disco do qual quer recuperar, mas por exemplo o disco para onde exporta? Escolha então ‘Concluído com este disco’.</translation>
    </message>
    <message>
        <source>Klaar met deze schijf</source>
        <translation>Concluído com este disco</translation>
    </message>
    <message>
        <source>Stopt de bescherming. Bij de volgende keer aansluiten koppelt het systeem de schijf weer normaal aan.</source>
        <translation>Encerra a proteção. Na próxima conexão, o sistema monta o disco normalmente de novo.</translation>
    </message>
    <message>
        <source>De vorige zoekopdracht is geannuleerd.</source>
        <translation>A pesquisa anterior foi cancelada.</translation>
    </message>
    <message>
        <source>Hervat vanaf checkpoint</source>
        <translation>Retomar a partir do ponto de controlo</translation>
    </message>
</context>
<context>
    <name>app::RecoveryToolbar</name>
    <message>
        <source>Schijf veilig uitwerpen</source>
        <translation>Ejetar o disco em segurança</translation>
    </message>
    <message>
        <source>Meer</source>
        <translation>Mais</translation>
    </message>
    <message>
        <source>Scan bekijken</source>
        <translation>Ver análise</translation>
    </message>
    <message>
        <source>Nieuwe scan van deze schijf</source>
        <translation>Nova análise deste disco</translation>
    </message>
    <message>
        <source>Kies een hele opname van dezelfde camera…</source>
        <translation>Escolher uma gravação completa da mesma câmara…</translation>
    </message>
    <message>
        <source>Exporteer diagnostiek…</source>
        <translation>Exportar diagnóstico…</translation>
    </message>
    <message>
        <source>Scan verwijderen…</source>
        <translation>Eliminar análise…</translation>
    </message>
    <message>
        <source>Meer knoppen</source>
        <translation>Mais botões</translation>
    </message>
</context>
<context>
    <name>app::ErrorAlert</name>
    <message>
        <source>Onbekende fout</source>
        <translation>Erro desconhecido</translation>
    </message>
    <message>
        <source>Reelkeep</source>
        <translation>Reelkeep</translation>
    </message>
    <message>
        <source>Sluiten</source>
        <translation>Fechar</translation>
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
        <translation>Escolha um disco conectado fisicamente, um arquivo BRAW danificado ou uma imagem forense de disco. O Reelkeep lê a origem e reúne evidências para uma possível recuperação.</translation>
    </message>
    <message>
        <source>Kies bron</source>
        <translation>Escolher origem</translation>
    </message>
    <message>
        <source>Bekijk vondsten</source>
        <translation>Ver descobertas</translation>
    </message>
    <message>
        <source>Herstel</source>
        <translation>Recuperar</translation>
    </message>
    <message>
        <source>Bron</source>
        <translation>Origem</translation>
    </message>
    <message>
        <source>Wat wil je scannen?</source>
        <translation>O que você quer verificar?</translation>
    </message>
    <message>
        <source>Optioneel: gezonde BRAW-referentievideo</source>
        <translation>Opcional: vídeo BRAW de referência íntegro</translation>
    </message>
    <message>
        <source>Gezonde BRAW-referentie</source>
        <translation>Referência BRAW íntegra</translation>
    </message>
    <message>
        <source>De gekozen bron wordt nooit gewijzigd.</source>
        <translation>A origem escolhida nunca é alterada.</translation>
    </message>
    <message>
        <source>Wis keuze</source>
        <translation>Limpar escolha</translation>
    </message>
    <message>
        <source>Start veilige scan</source>
        <translation>Iniciar verificação segura</translation>
    </message>
    <message>
        <source>Scan bron</source>
        <translation>Verificar origem</translation>
    </message>
</context>
<context>
    <name>app::RootView</name>
    <message>
        <source>Vernieuw</source>
        <translation>Atualizar</translation>
    </message>
    <message>
        <source>Job niet gevonden</source>
        <translation>Tarefa não encontrada</translation>
    </message>
</context>
<context>
    <name>app::SidebarListModel</name>
    <message>
        <source>Nieuwe diagnose</source>
        <translation>Novo diagnóstico</translation>
    </message>
    <message>
        <source>Jobs</source>
        <translation>Tarefas</translation>
    </message>
</context>
<context>
    <name>app::SimpleRecoveryView</name>
    <message>
        <source>Stap 1 · Zoeken</source>
        <translation>Passo 1 · Procurar</translation>
    </message>
    <message>
        <source>Vind je reelkeep terug.</source>
        <translation>Recupere suas gravações.</translation>
    </message>
    <message>
        <source>Begin met de schijf waarop je beelden stonden. Reelkeep leest de bron en bewaart alle resultaten afzonderlijk.</source>
        <translation>Comece pelo disco em que estavam suas gravações. O Reelkeep lê a origem e guarda cada resultado separadamente.</translation>
    </message>
    <message>
        <source>Stap 3 · Terughalen</source>
        <translation>Passo 3 · Recuperando</translation>
    </message>
    <message>
        <source>Je selectie wordt veilig opgeslagen.</source>
        <translation>Sua seleção está sendo salva com segurança.</translation>
    </message>
    <message>
        <source>Reelkeep leest, bouwt op en controleert elke uitvoer. De bron blijft ongewijzigd.</source>
        <translation>O Reelkeep lê, reconstrói e verifica cada saída. A origem permanece inalterada.</translation>
    </message>
    <message>
        <source>Stap 3 · Teruggehaald</source>
        <translation>Passo 3 · Recuperado</translation>
    </message>
    <message>
        <source>Opgeslagen in %@. Je schijf is alleen gelezen.</source>
        <translation>Salvo em %@. Seu disco foi apenas lido.</translation>
    </message>
    <message>
        <source>Bekijk per bestand wat is opgeslagen en gecontroleerd. Controleer belangrijke opnamen ook volledig in je montageprogramma.</source>
        <translation>Veja por arquivo o que foi salvo e verificado. Verifique também as gravações importantes por completo no seu programa de edição.</translation>
    </message>
    <message>
        <source>Reelkeep</source>
        <translation>Reelkeep</translation>
    </message>
    <message>
        <source>Uitgeworpen. Je kunt de kabel losmaken.</source>
        <translation>Ejetado. Você pode desconectar o cabo.</translation>
    </message>
    <message>
        <source>Voortgang nog niet op schijf bewaard</source>
        <translation>Progresso ainda não salvo no disco</translation>
    </message>
    <message>
        <source>Kies werkmap…</source>
        <translation>Escolher pasta de trabalho…</translation>
    </message>
    <message>
        <source>Deze scan verwijderen?</source>
        <translation>Excluir esta varredura?</translation>
    </message>
    <message>
        <source>De gevonden video's, voorbeelden en stukken van deze scan worden van deze computer verwijderd. Je schijf wordt niet gewijzigd; je kunt hem later opnieuw scannen.</source>
        <translation>Os vídeos, prévias e pedaços encontrados por esta varredura são excluídos deste computador. Seu disco não é alterado; você pode varrê-lo de novo mais tarde.</translation>
    </message>
    <message>
        <source>Scan verwijderen</source>
        <translation>Excluir varredura</translation>
    </message>
    <message>
        <source>Annuleer</source>
        <translation>Cancelar</translation>
    </message>
</context>
</TS>
