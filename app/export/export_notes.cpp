// The notes that tell the user, after an export, what happened to the copied and rebuilt
// recordings. A count picks its singular text when it is exactly 1; numbers are plain decimal
// text; the sentences of one note are joined with one blank.
#include "app/core/localization.h"
#include "app/export/original_file_export.h"

namespace app::OriginalFileExport {

namespace {

// The two overloads match the signed and the unsigned counts exactly. A plain `int` would fit both
// equally well and not compile, so a new count needs one of these two types.
QString number(int64_t n) { return QString::number(n); }
QString number(uint64_t n) { return QString::number(n); }

// Puts the blank in even when a side is empty, so callers join only sentences they know to be
// there.
QString joined(const QString& first, const QString& second) { return first + QLatin1Char(' ') + second; }

// The texts of one language, looked up under the same name as everywhere, so that the
// extraction of texts finds these too.
struct Texts {
  // A reference, not a copy: the `Localization` must outlive this object. Each function below
  // makes its own `Texts` on the stack and drops it on return.
  const Localization& texts;
  // For sentences without a placeholder. The Dutch sentence is itself what is looked up, so
  // changing a letter of it at a call changes the lookup too.
  QString localized(const char* dutchUtf8) const { return texts.text(dutchUtf8); }
  template <typename... Arguments>
    requires(sizeof...(Arguments) > 0)
  QString localized(const char* dutchFormatUtf8, const Arguments&... arguments) const {
    // The arguments go in the order of the %@ marks in the Dutch text, so the order at each call
    // must follow that sentence.
    return texts.fill(dutchFormatUtf8, arguments...);
  }
};

}  // namespace

// At most two notes, the empty lists before the partial ones. The counts are independent: 1
// without indexed video and 3 partially indexed give a singular note followed by a plural one with
// "3".
std::vector<QString> indexWarnings(const Result& r, const Localization& texts) {
  const Texts t{texts};
  std::vector<QString> notes;
  if (r.withoutIndexedVideo >= 1)
    notes.push_back(r.withoutIndexedVideo == 1
                        ? t.localized("%@ gekopieerde opname heeft een lege beeldenlijst en gaat zo niet open. De inhoud is ongewijzigd gekopieerd. Biedt de lijst aan om haar te herbouwen, kies haar daar dan opnieuw.", number(r.withoutIndexedVideo))
                        : t.localized("%@ gekopieerde opnamen hebben een lege beeldenlijst en gaan zo niet open. De inhoud is ongewijzigd gekopieerd. Biedt de lijst aan om ze te herbouwen, kies ze daar dan opnieuw.", number(r.withoutIndexedVideo)));
  // Kept apart from the note above because the outcome differs: these recordings may open but stop
  // early, while those with an empty list do not open as they are.
  if (r.partiallyIndexed >= 1)
    notes.push_back(r.partiallyIndexed == 1
                        ? t.localized("%@ gekopieerde opname staat maar voor een deel in haar beeldenlijst. Ze gaat misschien open, maar wat na het laatste beeld in die lijst komt, wordt niet afgespeeld.", number(r.partiallyIndexed))
                        : t.localized("%@ gekopieerde opnamen staan maar voor een deel in hun beeldenlijst. Ze gaan misschien open, maar wat na het laatste beeld in die lijst komt, wordt niet afgespeeld.", number(r.partiallyIndexed)));
  return notes;
}

// Notes on the ProRes recordings rebuilt frame by frame: first what was rebuilt, then the sound
// kept, then the recordings without sound, last the assumed frame rate. Only the first is given
// whenever there is something rebuilt; the others depend on their own counts.
std::vector<QString> frameNotes(const Result& r, const Localization& texts) {
  const Texts t{texts};
  std::vector<QString> notes;
  // The notes below all speak of rebuilt recordings, so without one the other counts are not
  // looked at, even if they are not zero.
  if (r.rebuilt < 1) return notes;
  // The frame count has its own singular and plural, so it is made as a phrase and put into the
  // sentence as one argument. Otherwise the four sentences below would have to be eight.
  const QString frames = r.rebuiltFrames == 1 ? t.localized("%@ herbouwd beeld", number(r.rebuiltFrames))
                                              : t.localized("%@ herbouwde beelden", number(r.rebuiltFrames));
  // `filled` needs no second form, since the Dutch words after it read the same for one frame and
  // for more.
  const QString rebuilt = number(r.rebuilt), repaired = number(r.repairedFrames), filled = number(r.filledFrames);
  // Two counts choose the sentence: the recordings decide the verb and "kopie" or "kopieën", the
  // repaired frames decide between one neighbouring frame and several. Two recordings with 1 frame
  // and 0 repaired take the last form, with "1 herbouwd beeld" inside it.
  if (r.rebuilt == 1)
    notes.push_back(r.repairedFrames == 1
                        ? t.localized("%@ beschadigde ProRes-opname is beeld voor beeld herbouwd en naast de kopie bewaard als \"(rebuilt).mov\": %@, waarvan %@ hersteld met delen van het beeld ernaast en %@ ontbrekend en getoond als het beeld ervoor.", rebuilt, frames, repaired, filled)
                        : t.localized("%@ beschadigde ProRes-opname is beeld voor beeld herbouwd en naast de kopie bewaard als \"(rebuilt).mov\": %@, waarvan %@ hersteld met delen van de beelden ernaast en %@ ontbrekend en getoond als het beeld ervoor.", rebuilt, frames, repaired, filled));
  else
    notes.push_back(r.repairedFrames == 1
                        ? t.localized("%@ beschadigde ProRes-opnamen zijn beeld voor beeld herbouwd en naast hun kopieën bewaard als \"(rebuilt).mov\": %@, waarvan %@ hersteld met delen van het beeld ernaast en %@ ontbrekend en getoond als het beeld ervoor.", rebuilt, frames, repaired, filled)
                        : t.localized("%@ beschadigde ProRes-opnamen zijn beeld voor beeld herbouwd en naast hun kopieën bewaard als \"(rebuilt).mov\": %@, waarvan %@ hersteld met delen van de beelden ernaast en %@ ontbrekend en getoond als het beeld ervoor.", rebuilt, frames, repaired, filled));
  if (r.rebuiltWithSound >= 1) {
    QString note = r.rebuiltWithSound == 1
                       ? t.localized("%@ herbouwde opname heeft het geluid behouden zoals het is opgenomen.", number(r.rebuiltWithSound))
                       : t.localized("%@ herbouwde opnamen hebben het geluid behouden zoals het is opgenomen.", number(r.rebuiltWithSound));
    // Silence is a remark on the recordings that kept sound, so it is joined to their note and not
    // given by itself. The form follows the number with sound: 3 with sound of which 1 has silence
    // gives "In 1 ervan", while a single recording needs no count.
    if (r.rebuiltWithSilence > 0)
      note = joined(note, r.rebuiltWithSound == 1
                              ? t.localized("Het geluid is stil waar het in het verloren deel lag.")
                              : t.localized("In %@ ervan is het geluid stil waar het in het verloren deel lag.", number(r.rebuiltWithSilence)));
    notes.push_back(note);
  }
  // The comparison keeps the difference at 1 or more: 5 rebuilt of which 3 have sound give 2 with
  // picture only, and equal counts give no note.
  if (r.rebuiltWithSound < r.rebuilt) {
    const int64_t d = r.rebuilt - r.rebuiltWithSound;
    notes.push_back(d == 1
                        ? t.localized("%@ herbouwde opname bevat alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opname was dat niet zo, of ze had geen geluid.", number(d))
                        : t.localized("%@ herbouwde opnamen bevatten alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opnamen was dat niet zo, of ze hadden geen geluid.", number(d)));
  }
  // These recordings are also counted in the notes above; this one adds that their 25 frames a
  // second was assumed and tells the user where to correct it.
  if (r.rebuiltAtAssumedRate >= 1)
    notes.push_back(r.rebuiltAtAssumedRate == 1
                        ? t.localized("%@ herbouwde opname zegt niet met welke beeldsnelheid ze is opgenomen en staat op 25 beelden per seconde. Stel de juiste snelheid in je montagesoftware in als ze te snel of te langzaam afspeelt.", number(r.rebuiltAtAssumedRate))
                        : t.localized("%@ herbouwde opnamen zeggen niet met welke beeldsnelheid ze zijn opgenomen en staan op 25 beelden per seconde. Stel de juiste snelheid in je montagesoftware in als ze te snel of te langzaam afspelen.", number(r.rebuiltAtAssumedRate)));
  return notes;
}

// Notes on the H.264, H.265 and MPEG-2 recordings. Those that were rebuilt give a first note and
// up to two on sound, which refer back to it with "ze" and "ervan", so their order must stay.
// Recordings that lack a reference get a note of their own at the end.
std::vector<QString> pictureNotes(const Result& r, const Localization& texts) {
  const Texts t{texts};
  std::vector<QString> notes;
  if (r.pictureRebuilt >= 1) {
    const QString rebuilt = number(r.pictureRebuilt), kept = number(r.keptPictures);
    QString first;
    // The number of recordings and the number of kept pictures choose one of four sentences; none
    // kept takes the plural, "0 beelden".
    if (r.pictureRebuilt == 1)
      first = r.keptPictures == 1
                  ? t.localized("%@ beschadigde H.264-, H.265- of MPEG-2-opname is herbouwd en naast de kopie bewaard als \"(rebuilt).mov\": %@ beeld precies zoals opgenomen bewaard.", rebuilt, kept)
                  : t.localized("%@ beschadigde H.264-, H.265- of MPEG-2-opname is herbouwd en naast de kopie bewaard als \"(rebuilt).mov\": %@ beelden precies zoals opgenomen bewaard.", rebuilt, kept);
    else
      first = r.keptPictures == 1
                  ? t.localized("%@ beschadigde H.264-, H.265- of MPEG-2-opnamen zijn herbouwd en naast hun kopieën bewaard als \"(rebuilt).mov\": %@ beeld precies zoals opgenomen bewaard.", rebuilt, kept)
                  : t.localized("%@ beschadigde H.264-, H.265- of MPEG-2-opnamen zijn herbouwd en naast hun kopieën bewaard als \"(rebuilt).mov\": %@ beelden precies zoals opgenomen bewaard.", rebuilt, kept);
    // Said even when nothing was lost, as "0 beelden", because the first note always joins both
    // sentences. A lost picture leaves the one before it standing, so the recording keeps its
    // length.
    const QString lost = r.lostPictures == 1
                             ? t.localized("%@ beeld kon niet worden bewaard (beschadigd, ontbrekend of gebouwd op een beeld dat dat is): het beeld ervoor blijft zo lang staan.", number(r.lostPictures))
                             : t.localized("%@ beelden konden niet worden bewaard (beschadigd, ontbrekend of gebouwd op een beeld dat dat is): het beeld ervoor blijft zo lang staan.", number(r.lostPictures));
    notes.push_back(joined(first, lost));
    if (r.pictureRebuiltWithSound >= 1) {
      QString note;
      // With one rebuilt recording "Ze" can only mean that one, so no count is given. With more,
      // the count says how many of them kept their sound: 4 rebuilt and 2 with sound give "2 ervan
      // hebben".
      if (r.pictureRebuilt == 1)
        note = t.localized("Ze heeft het geluid behouden zoals het is opgenomen.");
      else if (r.pictureRebuiltWithSound == 1)
        note = t.localized("%@ ervan heeft het geluid behouden zoals het is opgenomen.", number(r.pictureRebuiltWithSound));
      else
        note = t.localized("%@ ervan hebben het geluid behouden zoals het is opgenomen.", number(r.pictureRebuiltWithSound));
      // As in `frameNotes`, the form follows the number with sound. Of 2 with sound, 1 with
      // silence gives "In 1", which counts within the 2 just named and not within all that were
      // rebuilt.
      if (r.pictureRebuiltWithSilence > 0)
        note = joined(note, r.pictureRebuiltWithSound == 1
                                ? t.localized("Het geluid is stil waar het in het verloren deel lag.")
                                : t.localized("In %@ is het geluid stil waar het in het verloren deel lag.", number(r.pictureRebuiltWithSilence)));
      notes.push_back(note);
    }
    // The rest of the same recordings: 4 rebuilt and 2 with sound leave 2 with picture only. It
    // stays inside this block because "ervan" needs the first note before it.
    if (r.pictureRebuiltWithSound < r.pictureRebuilt) {
      const int64_t d = r.pictureRebuilt - r.pictureRebuiltWithSound;
      notes.push_back(d == 1
                          ? t.localized("%@ ervan bevat alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opname was dat niet zo, of ze had geen geluid.", number(d))
                          : t.localized("%@ ervan bevatten alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opnamen was dat niet zo, of ze hadden geen geluid.", number(d)));
    }
  }
  // Outside the block above, since these recordings were not rebuilt: the note must also appear
  // when `pictureRebuilt` is 0.
  if (r.needingReference >= 1)
    notes.push_back(r.needingReference == 1
                        ? t.localized("%@ opname is niet herbouwd: wat nodig is om de beelden te lezen, staat er niet meer in. Een camera bewaart dat in de lijst met beelden van de opname, of in het eerste beeld. Exporteer de opname samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw.", number(r.needingReference))
                        : t.localized("%@ opnamen zijn niet herbouwd: wat nodig is om hun beelden te lezen, staat er niet meer in. Een camera bewaart dat in de lijst met beelden van de opname, of in het eerste beeld. Exporteer ze samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw.", number(r.needingReference)));
  return notes;
}

// One note for each camera format with a rebuilt recording, in the order RED, Canon, Nikon, then
// two on RAW recordings that were not rebuilt. The formats have separate counts and sentences
// because a lost frame is dealt with differently in each.
std::vector<QString> rawNotes(const Result& r, const Localization& texts) {
  const Texts t{texts};
  std::vector<QString> notes;
  if (r.rawRebuilt >= 1) {
    const QString rebuilt = number(r.rawRebuilt), kept = number(r.rawKeptFrames);
    QString first;
    // Recordings and kept frames choose between four sentences, as in `pictureNotes`; the Canon
    // and Nikon blocks below follow the same pattern.
    if (r.rawRebuilt == 1)
      first = r.rawKeptFrames == 1
                  ? t.localized("%@ beschadigde RED-opname is herbouwd en naast de kopie bewaard als \"(rebuilt).R3D\": %@ beeld precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet.", rebuilt, kept)
                  : t.localized("%@ beschadigde RED-opname is herbouwd en naast de kopie bewaard als \"(rebuilt).R3D\": %@ beelden precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet.", rebuilt, kept);
    else
      first = r.rawKeptFrames == 1
                  ? t.localized("%@ beschadigde RED-opnamen zijn herbouwd en naast hun kopieën bewaard als \"(rebuilt).R3D\": %@ beeld precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet.", rebuilt, kept)
                  : t.localized("%@ beschadigde RED-opnamen zijn herbouwd en naast hun kopieën bewaard als \"(rebuilt).R3D\": %@ beelden precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet.", rebuilt, kept);
    // A lost RED frame is left out and the recording gets shorter, whereas `pictureNotes` tells of
    // a picture held in its place. The two texts cannot be shared.
    const QString lost = r.rawLostFrames == 1
                             ? t.localized("%@ beeld kon niet worden bewaard (beschadigd of ontbrekend) en is weggelaten: de opname is daar zoveel korter.", number(r.rawLostFrames))
                             : t.localized("%@ beelden konden niet worden bewaard (beschadigd of ontbrekend) en zijn weggelaten: de opname is daar zoveel korter.", number(r.rawLostFrames));
    // Three sentences in one note: what was kept, what was lost, and the advice to open the
    // rebuilt file by itself, which only RED gets.
    notes.push_back(joined(joined(first, lost), t.localized("Open een herbouwd bestand los in je montagesoftware.")));
  }
  if (r.canonRebuilt >= 1) {
    const QString rebuilt = number(r.canonRebuilt), kept = number(r.canonKeptFrames);
    QString first;
    // The kept count changes more than the noun here: the sound is "zijn geluid" for one frame and
    // "hun geluid" for several.
    if (r.canonRebuilt == 1)
      first = r.canonKeptFrames == 1
                  ? t.localized("%@ beschadigde Canon RAW-opname is herbouwd en naast de kopie bewaard als \"(rebuilt).CRM\": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat.", rebuilt, kept)
                  : t.localized("%@ beschadigde Canon RAW-opname is herbouwd en naast de kopie bewaard als \"(rebuilt).CRM\": %@ beelden precies zoals opgenomen bewaard, met hun geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat.", rebuilt, kept);
    else
      first = r.canonKeptFrames == 1
                  ? t.localized("%@ beschadigde Canon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als \"(rebuilt).CRM\": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat.", rebuilt, kept)
                  : t.localized("%@ beschadigde Canon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als \"(rebuilt).CRM\": %@ beelden precies zoals opgenomen bewaard, met hun geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat.", rebuilt, kept);
    // Two outcomes in one count: a lost frame beside kept ones is shown as the frame before it,
    // but a part that is wholly gone is left out. The note therefore gives no number for each.
    const QString lost = r.canonLostFrames == 1
                             ? t.localized("%@ beeld kon niet worden bewaard: een beeld naast beelden die wel bewaard konden worden, wordt getoond als het beeld ervoor, en een deel van de opname dat helemaal weg is, is weggelaten.", number(r.canonLostFrames))
                             : t.localized("%@ beelden konden niet worden bewaard: een beeld naast beelden die wel bewaard konden worden, wordt getoond als het beeld ervoor, en een deel van de opname dat helemaal weg is, is weggelaten.", number(r.canonLostFrames));
    notes.push_back(joined(first, lost));
  }
  if (r.nikonRebuilt >= 1) {
    const QString rebuilt = number(r.nikonRebuilt), kept = number(r.nikonKeptFrames);
    QString first;
    if (r.nikonRebuilt == 1)
      first = r.nikonKeptFrames == 1
                  ? t.localized("%@ beschadigde Nikon RAW-opname is herbouwd en naast de kopie bewaard als \"(rebuilt).NEV\": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, en een lijst met beelden die zegt wat het bestand bevat.", rebuilt, kept)
                  : t.localized("%@ beschadigde Nikon RAW-opname is herbouwd en naast de kopie bewaard als \"(rebuilt).NEV\": %@ beelden precies zoals opgenomen bewaard, met hun geluid, en een lijst met beelden die zegt wat het bestand bevat.", rebuilt, kept);
    else
      first = r.nikonKeptFrames == 1
                  ? t.localized("%@ beschadigde Nikon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als \"(rebuilt).NEV\": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, en een lijst met beelden die zegt wat het bestand bevat.", rebuilt, kept)
                  : t.localized("%@ beschadigde Nikon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als \"(rebuilt).NEV\": %@ beelden precies zoals opgenomen bewaard, met hun geluid, en een lijst met beelden die zegt wat het bestand bevat.", rebuilt, kept);
    // For Nikon the sound beside a lost frame decides: where it survives, the neighbouring frame
    // is shown in its place so that the sound keeps its time; where it is gone too, the frame is
    // left out.
    const QString lost = r.nikonLostFrames == 1
                             ? t.localized("%@ beeld kon niet worden bewaard: waar het geluid ernaast nog over is, wordt het getoond als het beeld ernaast, en waar ook het geluid weg is, is het weggelaten.", number(r.nikonLostFrames))
                             : t.localized("%@ beelden konden niet worden bewaard: waar het geluid ernaast nog over is, wordt het getoond als het beeld ernaast, en waar ook het geluid weg is, is het weggelaten.", number(r.nikonLostFrames));
    notes.push_back(joined(first, lost));
  }
  // Counted over the RAW formats together, and given also when none was rebuilt. The advice is
  // that of `needingReference`, but the cause named is the lost first part with the camera's
  // settings.
  if (r.rawNeedingReference >= 1)
    notes.push_back(r.rawNeedingReference == 1
                        ? t.localized("%@ RAW-opname is niet herbouwd: het eerste deel, dat zegt hoe de camera was ingesteld, is weg. Exporteer de opname samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw.", number(r.rawNeedingReference))
                        : t.localized("%@ RAW-opnamen zijn niet herbouwd: hun eerste deel, dat zegt hoe de camera was ingesteld, is weg. Exporteer ze samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw.", number(r.rawNeedingReference)));
  // Another whole recording of the same camera would not help here, so the note does not ask for
  // one; it says only that the copy is exact.
  if (r.rawNotMeasured >= 1)
    notes.push_back(r.rawNotMeasured == 1
                        ? t.localized("%@ RAW-opname bevat een soort gegevens die Reelkeep nog niet opnieuw kan schrijven (zoals geluid dat in de camera is opgenomen, in de nieuwere indeling van RED) en is niet herbouwd. De kopie is exact.", number(r.rawNotMeasured))
                        : t.localized("%@ RAW-opnamen bevatten een soort gegevens die Reelkeep nog niet opnieuw kan schrijven (zoals geluid dat in de camera is opgenomen, in de nieuwere indeling van RED) en zijn niet herbouwd. De kopieën zijn exact.", number(r.rawNotMeasured)));
  return notes;
}

// Covers only the recordings that played from the first to the last frame. Those that stopped, or
// could not be judged, are left to `toCheckNotes`.
std::vector<QString> playbackNotes(const Result& r, const Localization& texts) {
  const Texts t{texts};
  std::vector<QString> notes;
  if (r.rebuiltPlaying >= 1)
    notes.push_back(r.rebuiltPlaying == 1
                        ? t.localized("%@ herbouwde opname is op deze Mac afgespeeld van het eerste tot het laatste beeld: elk beeld is te zien.", number(r.rebuiltPlaying))
                        : t.localized("%@ herbouwde opnamen zijn op deze Mac afgespeeld van het eerste tot het laatste beeld: elk beeld is te zien.", number(r.rebuiltPlaying)));
  return notes;
}

// What the user still has to look at, in three groups: camera RAW that was not played at all,
// recordings whose check decided nothing, and recordings that stop before their end.
std::vector<QString> toCheckNotes(const Result& r, const Localization& texts) {
  const Texts t{texts};
  std::vector<QString> notes;
  // One sentence covers the three RAW formats, so their counts are added first: 1 RED, 0 Canon and
  // 2 Nikon give 3 and the plural.
  const int64_t raw = added(added(r.rawRebuilt, r.canonRebuilt), r.nikonRebuilt);
  if (raw >= 1)
    notes.push_back(raw == 1
                        ? t.localized("%@ herbouwde camera-RAW-opname is niet ter controle afgespeeld: Reelkeep kan geen opnamen van RED, Canon RAW of Nikon RAW afspelen. Open het herbouwde bestand in de software van de cameramaker of in DaVinci Resolve om te zien dat het afspeelt.", number(raw))
                        : t.localized("%@ herbouwde camera-RAW-opnamen zijn niet ter controle afgespeeld: Reelkeep kan geen opnamen van RED, Canon RAW of Nikon RAW afspelen. Open elk herbouwd bestand in de software van de cameramaker of in DaVinci Resolve om te zien dat het afspeelt.", number(raw)));
  // Kept apart from the stopping recordings below: here it is not known whether the file or this
  // machine is the cause, so the note blames neither.
  if (r.rebuiltUnchecked >= 1)
    notes.push_back(r.rebuiltUnchecked == 1
                        ? t.localized("%@ herbouwde opname kon op deze Mac niet worden gecontroleerd: macOS speelde de opname niet tot het eind af, en niets hier laat zien of dat aan deze Mac ligt, die niet elke soort opname afspeelt, of aan het bestand. Bekijk de opname in je montagesoftware.", number(r.rebuiltUnchecked))
                        : t.localized("%@ herbouwde opnamen konden op deze Mac niet worden gecontroleerd: macOS speelde ze niet tot het eind af, en niets hier laat zien of dat aan deze Mac ligt, die niet elke soort opname afspeelt, of aan de bestanden. Bekijk ze in je montagesoftware.", number(r.rebuiltUnchecked)));
  // This count is the length of a list, since the note also shows the entries themselves.
  const size_t n = r.rebuiltStopping.size();
  if (n >= 1) {
    QString listing;
    // At most five entries are shown, which bounds the note however many recordings stop. The type
    // is written out because `n` and the literal 5 differ in type and `std::min` could not deduce
    // one.
    for (size_t i = 0; i < std::min<size_t>(n, 5); ++i) {
      // The separator goes before each entry but the first, so none is left at the end.
      if (i > 0) listing += QStringLiteral("; ");
      listing += r.rebuiltStopping[i];
    }
    // The full number, not the number listed: with 7 recordings the note says 7, lists five and
    // ends with "en nog 2 andere".
    const QString count = QString::number(n);
    // The last form is reached only with more than five, so the unsigned `n - 5` in it cannot wrap
    // around. The five shown here and in the loop must be changed together.
    if (n == 1)
      notes.push_back(t.localized("%@ herbouwde opname speelt op deze Mac niet tot het eind: %@. Wat ervoor komt, speelt wel. De exacte kopie staat ernaast.", count, listing));
    else if (n <= 5)
      notes.push_back(t.localized("%@ herbouwde opnamen spelen op deze Mac niet tot het eind: %@. Wat ervoor komt, speelt wel. Van elke opname staat de exacte kopie ernaast.", count, listing));
    else
      notes.push_back(t.localized("%@ herbouwde opnamen spelen op deze Mac niet tot het eind: %@; en nog %@ andere. Wat ervoor komt, speelt wel. Van elke opname staat de exacte kopie ernaast.", count, listing, QString::number(n - 5)));
  }
  return notes;
}

// All notes on rebuilding in the order the user reads them: ProRes, H.264 and its kin, camera RAW,
// what played, what is to be checked, and last what was promised but not rebuilt. The warnings of
// `indexWarnings` are not among them; a caller who wants those asks for them separately.
std::vector<QString> rebuildNotes(const Result& r, bool toCheck, const Localization& texts) {
  const Texts t{texts};
  std::vector<QString> notes;
  // Takes the list by value, so each call hands over a temporary whose strings are moved into
  // `notes` rather than copied.
  const auto append = [&notes](std::vector<QString> more) {
    notes.insert(notes.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  };
  append(frameNotes(r, texts));
  append(pictureNotes(r, texts));
  append(rawNotes(r, texts));
  append(playbackNotes(r, texts));
  // `toCheck` leaves out only this group; the note on recordings that did play is given either
  // way.
  if (toCheck) append(toCheckNotes(r, texts));
  // These were listed as rebuilt when the export began, but no whole frame was found on reading
  // the copy. They are therefore told last and apart from the counts of rebuilt recordings.
  if (r.promisedNotRebuilt > 0)
    notes.push_back(r.promisedNotRebuilt == 1
                        ? t.localized("%@ opname stond bij het exporteren als herbouwd in de lijst, maar bij het lezen van de kopie is geen heel beeld gevonden, dus is er niets uit herbouwd. De kopie is exact.", number(r.promisedNotRebuilt))
                        : t.localized("%@ opnamen stonden bij het exporteren als herbouwd in de lijst, maar bij het lezen van de kopieën is geen heel beeld gevonden, dus is er niets uit herbouwd. De kopieën zijn exact.", number(r.promisedNotRebuilt)));
  return notes;
}

}  // namespace app::OriginalFileExport

namespace app::OriginalFileExport {

// These overloads use the shared localization; the ones above take it as an argument, so that a
// text can be made in a given language. The extra argument selects the other overload, so none of
// these calls itself.
std::vector<QString> indexWarnings(const Result& r) { return indexWarnings(r, Localization::shared()); }
std::vector<QString> frameNotes(const Result& r) { return frameNotes(r, Localization::shared()); }
std::vector<QString> pictureNotes(const Result& r) { return pictureNotes(r, Localization::shared()); }
std::vector<QString> rawNotes(const Result& r) { return rawNotes(r, Localization::shared()); }
std::vector<QString> playbackNotes(const Result& r) { return playbackNotes(r, Localization::shared()); }
std::vector<QString> toCheckNotes(const Result& r) { return toCheckNotes(r, Localization::shared()); }
// `toCheck` is passed on unchanged and has no default, so each caller must decide whether the
// notes to check belong in its text.
std::vector<QString> rebuildNotes(const Result& r, bool toCheck) {
  return rebuildNotes(r, toCheck, Localization::shared());
}

}  // namespace app::OriginalFileExport
