// The notes that tell the user, after an export, what happened to the copied and rebuilt
// recordings. A count picks its singular text when it is exactly 1; numbers are plain decimal
// text; the sentences of one note are joined with one blank.
#include "app/base/core/localization.h"
#include "app/work/export/original_file_export.h"

namespace app::OriginalFileExport {

namespace {

// A count must be exactly int64_t or uint64_t: a plain int converts equally well to both, so the
// call would not compile.
QString number(int64_t n) { return QString::number(n); }
QString number(uint64_t n) { return QString::number(n); }

QString joined(const QString& first, const QString& second) { return first + QLatin1Char(' ') + second; }

// The texts of one language, looked up under the same name as everywhere, so that the
// extraction of texts finds these too (texts chosen from a table are marked DOVRIN_TEXT).
struct Texts {
  // Held by reference, so the Localization must outlive the Texts. The note functions below keep
  // their Texts as a local and hand back finished strings, so nothing returned depends on it.
  const Localization& texts;
  QString localized(const char* dutchUtf8) const { return texts.text(dutchUtf8); }
  template <typename... Arguments>
    requires(sizeof...(Arguments) > 0)
  QString localized(const char* dutchFormatUtf8, const Arguments&... arguments) const {
    // The arguments stand in the order of the %@ marks in the Dutch sentence. Changing the order
    // in either place puts a right number beside the wrong words, and nothing fails to compile.
    return texts.fill(dutchFormatUtf8, arguments...);
  }
};

// A count's text: the singular form when it is exactly 1.
template <typename Count>
QString counted(const Texts& t, Count n, const char* one, const char* many) {
  // Zero takes the many form too: 0 and 2 give "beelden", 1 gives "beeld". The number is the one
  // argument in either case, so both texts need exactly one %@, also where the singular could do
  // without a number.
  return t.localized(n == 1 ? one : many, number(n));
}

// The texts of a note on rebuilt recordings: its first sentence by whether one recording was
// rebuilt and whether one picture was kept, then the lost pictures' sentence, which always
// follows.
struct RebuiltForms {
  // Chosen when exactly one recording was rebuilt. Both texts carry two %@ marks, first the
  // recordings and then the kept pictures, because rebuiltSentences fills them without knowing
  // which text it has.
  const char* oneRecording[2];  // one picture kept, another count kept
  const char* recordings[2];
  // One %@ each, for the lost pictures. These go through counted, so index 0 is its one form and
  // index 1 its many form.
  const char* lost[2];  // one lost, another count lost
};

QString rebuiltSentences(const Texts& t, const RebuiltForms& forms, int64_t rebuilt, uint64_t kept, uint64_t lost) {
  // Two choices in one step: the recordings pick the row and the kept pictures the column. With 3
  // rebuilt and 1 kept this is recordings[0]; with 1 rebuilt and 0 kept it is oneRecording[1], as
  // zero reads like a plural.
  const char* first = (rebuilt == 1 ? forms.oneRecording : forms.recordings)[kept == 1 ? 0 : 1];
  // The lost count is added even at 0 and then takes the many form, so a note on rebuilt
  // recordings states both sides of the count.
  return joined(t.localized(first, number(rebuilt), number(kept)),
                counted(t, lost, forms.lost[0], forms.lost[1]));
}

}  // namespace

// Speaks of the copies themselves, whether or not anything was rebuilt, and is not part of
// rebuildNotes: a caller that wants these notes must ask for them separately. Both counts are
// raised in copyOne, which raises at most one of them for a file, so a copy falls under one note
// at most.
std::vector<QString> indexWarnings(const Result& r, const Localization& texts) {
  const Texts t{texts};
  std::vector<QString> notes;
  if (r.withoutIndexedVideo >= 1)
    notes.push_back(counted(t, r.withoutIndexedVideo, DOVRIN_TEXT("%@ gekopieerde opname heeft een lege beeldenlijst en gaat zo niet open. De inhoud is ongewijzigd gekopieerd. Biedt de lijst aan om haar te herbouwen, kies haar daar dan opnieuw."),
                            DOVRIN_TEXT("%@ gekopieerde opnamen hebben een lege beeldenlijst en gaan zo niet open. De inhoud is ongewijzigd gekopieerd. Biedt de lijst aan om ze te herbouwen, kies ze daar dan opnieuw.")));
  if (r.partiallyIndexed >= 1)
    notes.push_back(counted(t, r.partiallyIndexed, DOVRIN_TEXT("%@ gekopieerde opname staat maar voor een deel in haar beeldenlijst. Ze gaat misschien open, maar wat na het laatste beeld in die lijst komt, wordt niet afgespeeld."),
                            DOVRIN_TEXT("%@ gekopieerde opnamen staan maar voor een deel in hun beeldenlijst. Ze gaan misschien open, maar wat na het laatste beeld in die lijst komt, wordt niet afgespeeld.")));
  return notes;
}

// Covers the ProRes recordings rebuilt picture by picture: first what was rebuilt, then the sound,
// then the recordings without sound, then the assumed rate. The notes are separate entries, so one
// that does not apply leaves no gap.
std::vector<QString> frameNotes(const Result& r, const Localization& texts) {
  const Texts t{texts};
  std::vector<QString> notes;
  // The later notes speak of "herbouwde opnamen" without naming ProRes, so they lean on the first
  // one; without a rebuilt recording none of them is given, whatever the other counters hold.
  if (r.rebuilt < 1) return notes;
  // A finished phrase that goes into the long sentence as its second argument. That way the
  // pictures get their own singular and the long sentence needs no extra variants for them.
  const QString frames = counted(t, r.rebuiltFrames, DOVRIN_TEXT("%@ herbouwd beeld"),
                            DOVRIN_TEXT("%@ herbouwde beelden"));
  const QString rebuilt = number(r.rebuilt), repaired = number(r.repairedFrames), filled = number(r.filledFrames);
  // Four whole sentences instead of assembled parts, since the recordings and the repaired
  // pictures each change words in the middle. With 2 rebuilt and 1 repaired the third text is
  // taken: "opnamen" with "het beeld ernaast".
  if (r.rebuilt == 1)
    notes.push_back(r.repairedFrames == 1
                        ? t.localized("%@ beschadigde ProRes-opname is beeld voor beeld herbouwd en naast de kopie bewaard als \"(rebuilt).mov\": %@, waarvan %@ hersteld met delen van het beeld ernaast en %@ ontbrekend en getoond als het beeld ervoor.", rebuilt, frames, repaired, filled)
                        : t.localized("%@ beschadigde ProRes-opname is beeld voor beeld herbouwd en naast de kopie bewaard als \"(rebuilt).mov\": %@, waarvan %@ hersteld met delen van de beelden ernaast en %@ ontbrekend en getoond als het beeld ervoor.", rebuilt, frames, repaired, filled));
  else
    notes.push_back(r.repairedFrames == 1
                        ? t.localized("%@ beschadigde ProRes-opnamen zijn beeld voor beeld herbouwd en naast hun kopieën bewaard als \"(rebuilt).mov\": %@, waarvan %@ hersteld met delen van het beeld ernaast en %@ ontbrekend en getoond als het beeld ervoor.", rebuilt, frames, repaired, filled)
                        : t.localized("%@ beschadigde ProRes-opnamen zijn beeld voor beeld herbouwd en naast hun kopieën bewaard als \"(rebuilt).mov\": %@, waarvan %@ hersteld met delen van de beelden ernaast en %@ ontbrekend en getoond als het beeld ervoor.", rebuilt, frames, repaired, filled));
  // With 5 recordings rebuilt and 3 with sound this note speaks of 3 and the next one of the other
  // 2; with sound in none, it is left out.
  if (r.rebuiltWithSound >= 1) {
    QString note = counted(t, r.rebuiltWithSound, DOVRIN_TEXT("%@ herbouwde opname heeft het geluid behouden zoals het is opgenomen."),
                            DOVRIN_TEXT("%@ herbouwde opnamen hebben het geluid behouden zoals het is opgenomen."));
    // Silence is reported as a second sentence of the sound note, so it appears just with
    // recordings that kept their sound. If that is a single recording the silence must be in that
    // one, and the sentence drops its number.
    if (r.rebuiltWithSilence > 0)
      note = joined(note, r.rebuiltWithSound == 1
                              ? t.localized("Het geluid is stil waar het in het verloren deel lag.")
                              : t.localized("In %@ ervan is het geluid stil waar het in het verloren deel lag.", number(r.rebuiltWithSilence)));
    notes.push_back(note);
  }
  if (r.rebuiltWithSound < r.rebuilt) {
    const int64_t d = r.rebuilt - r.rebuiltWithSound;
    notes.push_back(counted(t, d, DOVRIN_TEXT("%@ herbouwde opname bevat alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opname was dat niet zo, of ze had geen geluid."),
                            DOVRIN_TEXT("%@ herbouwde opnamen bevatten alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opnamen was dat niet zo, of ze hadden geen geluid.")));
  }
  // An assumed rate is no failure, so it gets its own note beside the others. The 25 stands in the
  // texts themselves and not in an argument: another rate means changing both sentences.
  if (r.rebuiltAtAssumedRate >= 1)
    notes.push_back(counted(t, r.rebuiltAtAssumedRate, DOVRIN_TEXT("%@ herbouwde opname zegt niet met welke beeldsnelheid ze is opgenomen en staat op 25 beelden per seconde. Stel de juiste snelheid in je montagesoftware in als ze te snel of te langzaam afspeelt."),
                            DOVRIN_TEXT("%@ herbouwde opnamen zeggen niet met welke beeldsnelheid ze zijn opgenomen en staan op 25 beelden per seconde. Stel de juiste snelheid in je montagesoftware in als ze te snel of te langzaam afspelen.")));
  return notes;
}

std::vector<QString> pictureNotes(const Result& r, const Localization& texts) {
  const Texts t{texts};
  std::vector<QString> notes;
  // The block's later notes say "Ze" or "ervan" and so point back to the first one; it must stay
  // first and under the same condition.
  if (r.pictureRebuilt >= 1) {
    // The braces follow the fields of RebuiltForms: one recording, more recordings, lost pictures,
    // each with the singular picture first. A swapped pair still compiles and shows only as wrong
    // grammar. DOVRIN_TEXT is needed on each, since the text reaches localized through a pointer.
    const RebuiltForms forms{{DOVRIN_TEXT("%@ beschadigde H.264-, H.265- of MPEG-2-opname is herbouwd en naast de kopie bewaard als \"(rebuilt).mov\": %@ beeld precies zoals opgenomen bewaard."),
                               DOVRIN_TEXT("%@ beschadigde H.264-, H.265- of MPEG-2-opname is herbouwd en naast de kopie bewaard als \"(rebuilt).mov\": %@ beelden precies zoals opgenomen bewaard.")},
                              {DOVRIN_TEXT("%@ beschadigde H.264-, H.265- of MPEG-2-opnamen zijn herbouwd en naast hun kopieën bewaard als \"(rebuilt).mov\": %@ beeld precies zoals opgenomen bewaard."),
                               DOVRIN_TEXT("%@ beschadigde H.264-, H.265- of MPEG-2-opnamen zijn herbouwd en naast hun kopieën bewaard als \"(rebuilt).mov\": %@ beelden precies zoals opgenomen bewaard.")},
                              {DOVRIN_TEXT("%@ beeld kon niet worden bewaard (beschadigd, ontbrekend of gebouwd op een beeld dat dat is): het beeld ervoor blijft zo lang staan."),
                               DOVRIN_TEXT("%@ beelden konden niet worden bewaard (beschadigd, ontbrekend of gebouwd op een beeld dat dat is): het beeld ervoor blijft zo lang staan.")}};
    // The last two counts have the same type, so a swap of kept and lost goes unnoticed by the
    // compiler.
    notes.push_back(rebuiltSentences(t, forms, r.pictureRebuilt, r.keptPictures, r.lostPictures));
    if (r.pictureRebuiltWithSound >= 1) {
      QString note;
      // Three texts, since "ervan" needs more than one recording to choose from. With 1 rebuilt it
      // is "Ze"; with 4 rebuilt and 1 with sound "1 ervan heeft"; with 3 with sound "3 ervan
      // hebben".
      if (r.pictureRebuilt == 1)
        note = t.localized("Ze heeft het geluid behouden zoals het is opgenomen.");
      else if (r.pictureRebuiltWithSound == 1)
        note = t.localized("%@ ervan heeft het geluid behouden zoals het is opgenomen.", number(r.pictureRebuiltWithSound));
      else
        note = t.localized("%@ ervan hebben het geluid behouden zoals het is opgenomen.", number(r.pictureRebuiltWithSound));
      // Here the sentence is "In %@", without the "ervan" that frameNotes uses, because the
      // sentence before it has already said it. The two are therefore different texts to look up.
      if (r.pictureRebuiltWithSilence > 0)
        note = joined(note, r.pictureRebuiltWithSound == 1
                                ? t.localized("Het geluid is stil waar het in het verloren deel lag.")
                                : t.localized("In %@ is het geluid stil waar het in het verloren deel lag.", number(r.pictureRebuiltWithSilence)));
      notes.push_back(note);
    }
    if (r.pictureRebuiltWithSound < r.pictureRebuilt) {
      const int64_t d = r.pictureRebuilt - r.pictureRebuiltWithSound;
      notes.push_back(counted(t, d, DOVRIN_TEXT("%@ ervan bevat alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opname was dat niet zo, of ze had geen geluid."),
                            DOVRIN_TEXT("%@ ervan bevatten alleen beeld. Geluid blijft bewaard als de eigen lijst met beelden van de opname bewaard is gebleven, of als het bestand zelf zegt waar het geluid ligt, zoals een MXF-bestand doet; bij deze opnamen was dat niet zo, of ze hadden geen geluid.")));
    }
  }
  // Outside the block above, because these recordings were not rebuilt: the advice is due also
  // when pictureRebuilt is 0.
  if (r.needingReference >= 1)
    notes.push_back(counted(t, r.needingReference, DOVRIN_TEXT("%@ opname is niet herbouwd: wat nodig is om de beelden te lezen, staat er niet meer in. Een camera bewaart dat in de lijst met beelden van de opname, of in het eerste beeld. Exporteer de opname samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw."),
                            DOVRIN_TEXT("%@ opnamen zijn niet herbouwd: wat nodig is om hun beelden te lezen, staat er niet meer in. Een camera bewaart dat in de lijst met beelden van de opname, of in het eerste beeld. Exporteer ze samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw.")));
  return notes;
}

// The makers have separate blocks and not one shared table, because a picture that was lost is
// described differently: left out for RED, shown as the one before or left out for Canon, and
// decided by the surviving sound for Nikon. A change in a rebuild's handling needs its text
// changed here.
std::vector<QString> rawNotes(const Result& r, const Localization& texts) {
  const Texts t{texts};
  std::vector<QString> notes;
  if (r.rawRebuilt >= 1) {
    const RebuiltForms forms{{DOVRIN_TEXT("%@ beschadigde RED-opname is herbouwd en naast de kopie bewaard als \"(rebuilt).R3D\": %@ beeld precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet."),
                               DOVRIN_TEXT("%@ beschadigde RED-opname is herbouwd en naast de kopie bewaard als \"(rebuilt).R3D\": %@ beelden precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet.")},
                              {DOVRIN_TEXT("%@ beschadigde RED-opnamen zijn herbouwd en naast hun kopieën bewaard als \"(rebuilt).R3D\": %@ beeld precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet."),
                               DOVRIN_TEXT("%@ beschadigde RED-opnamen zijn herbouwd en naast hun kopieën bewaard als \"(rebuilt).R3D\": %@ beelden precies zoals opgenomen bewaard, in een bestand dat is afgesloten zoals de camera dat doet.")},
                              {DOVRIN_TEXT("%@ beeld kon niet worden bewaard (beschadigd of ontbrekend) en is weggelaten: de opname is daar zoveel korter."),
                               DOVRIN_TEXT("%@ beelden konden niet worden bewaard (beschadigd of ontbrekend) en zijn weggelaten: de opname is daar zoveel korter.")}};
    notes.push_back(joined(rebuiltSentences(t, forms, r.rawRebuilt, r.rawKeptFrames, r.rawLostFrames), t.localized("Open een herbouwd bestand los in je montagesoftware.")));
  }
  // The kept form changes more than the noun here: one picture has "zijn geluid", more have "hun
  // geluid". That follows the pictures and not the recordings, which is why it also differs inside
  // the second pair.
  if (r.canonRebuilt >= 1) {
    const RebuiltForms forms{{DOVRIN_TEXT("%@ beschadigde Canon RAW-opname is herbouwd en naast de kopie bewaard als \"(rebuilt).CRM\": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat."),
                               DOVRIN_TEXT("%@ beschadigde Canon RAW-opname is herbouwd en naast de kopie bewaard als \"(rebuilt).CRM\": %@ beelden precies zoals opgenomen bewaard, met hun geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat.")},
                              {DOVRIN_TEXT("%@ beschadigde Canon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als \"(rebuilt).CRM\": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat."),
                               DOVRIN_TEXT("%@ beschadigde Canon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als \"(rebuilt).CRM\": %@ beelden precies zoals opgenomen bewaard, met hun geluid, tijdcode en cameragegevens, en een lijst met beelden die zegt wat het bestand bevat.")},
                              {DOVRIN_TEXT("%@ beeld kon niet worden bewaard: een beeld naast beelden die wel bewaard konden worden, wordt getoond als het beeld ervoor, en een deel van de opname dat helemaal weg is, is weggelaten."),
                               DOVRIN_TEXT("%@ beelden konden niet worden bewaard: een beeld naast beelden die wel bewaard konden worden, wordt getoond als het beeld ervoor, en een deel van de opname dat helemaal weg is, is weggelaten.")}};
    notes.push_back(rebuiltSentences(t, forms, r.canonRebuilt, r.canonKeptFrames, r.canonLostFrames));
  }
  if (r.nikonRebuilt >= 1) {
    const RebuiltForms forms{{DOVRIN_TEXT("%@ beschadigde Nikon RAW-opname is herbouwd en naast de kopie bewaard als \"(rebuilt).NEV\": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, en een lijst met beelden die zegt wat het bestand bevat."),
                               DOVRIN_TEXT("%@ beschadigde Nikon RAW-opname is herbouwd en naast de kopie bewaard als \"(rebuilt).NEV\": %@ beelden precies zoals opgenomen bewaard, met hun geluid, en een lijst met beelden die zegt wat het bestand bevat.")},
                              {DOVRIN_TEXT("%@ beschadigde Nikon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als \"(rebuilt).NEV\": %@ beeld precies zoals opgenomen bewaard, met zijn geluid, en een lijst met beelden die zegt wat het bestand bevat."),
                               DOVRIN_TEXT("%@ beschadigde Nikon RAW-opnamen zijn herbouwd en naast hun kopieën bewaard als \"(rebuilt).NEV\": %@ beelden precies zoals opgenomen bewaard, met hun geluid, en een lijst met beelden die zegt wat het bestand bevat.")},
                              {DOVRIN_TEXT("%@ beeld kon niet worden bewaard: waar het geluid ernaast nog over is, wordt het getoond als het beeld ernaast, en waar ook het geluid weg is, is het weggelaten."),
                               DOVRIN_TEXT("%@ beelden konden niet worden bewaard: waar het geluid ernaast nog over is, wordt het getoond als het beeld ernaast, en waar ook het geluid weg is, is het weggelaten.")}};
    notes.push_back(rebuiltSentences(t, forms, r.nikonRebuilt, r.nikonKeptFrames, r.nikonLostFrames));
  }
  // This and the next count concern recordings that were not rebuilt, so they stand outside the
  // three blocks. A missing start can be helped with a reference; data that cannot be written yet
  // cannot, so the next note offers no step to take.
  if (r.rawNeedingReference >= 1)
    notes.push_back(counted(t, r.rawNeedingReference, DOVRIN_TEXT("%@ RAW-opname is niet herbouwd: het eerste deel, dat zegt hoe de camera was ingesteld, is weg. Exporteer de opname samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw."),
                            DOVRIN_TEXT("%@ RAW-opnamen zijn niet herbouwd: hun eerste deel, dat zegt hoe de camera was ingesteld, is weg. Exporteer ze samen met een hele opname van dezelfde camera met dezelfde instellingen, of kies een map met zo’n opname via ‘Kies een hele opname van dezelfde camera…’ in het menu naast de schijf, en exporteer opnieuw.")));
  if (r.rawNotMeasured >= 1)
    notes.push_back(counted(t, r.rawNotMeasured, DOVRIN_TEXT("%@ RAW-opname bevat een soort gegevens die Reelkeep nog niet opnieuw kan schrijven (zoals geluid dat in de camera is opgenomen, in de nieuwere indeling van RED) en is niet herbouwd. De kopie is exact."),
                            DOVRIN_TEXT("%@ RAW-opnamen bevatten een soort gegevens die Reelkeep nog niet opnieuw kan schrijven (zoals geluid dat in de camera is opgenomen, in de nieuwere indeling van RED) en zijn niet herbouwd. De kopieën zijn exact.")));
  return notes;
}

std::vector<QString> playbackNotes(const Result& r, const Localization& texts) {
  const Texts t{texts};
  std::vector<QString> notes;
  if (r.rebuiltPlaying >= 1)
    notes.push_back(counted(t, r.rebuiltPlaying, DOVRIN_TEXT("%@ herbouwde opname is op deze computer afgespeeld van het eerste tot het laatste beeld: elk beeld is te zien."),
                            DOVRIN_TEXT("%@ herbouwde opnamen zijn op deze computer afgespeeld van het eerste tot het laatste beeld: elk beeld is te zien.")));
  return notes;
}

// Gathers what the user still has to look at: recordings that were not played, ones whose playing
// proved nothing, and ones that stopped early. rebuildNotes adds these on request.
std::vector<QString> toCheckNotes(const Result& r, const Localization& texts) {
  const Texts t{texts};
  std::vector<QString> notes;
  // The camera RAW kinds share one note, so their counters are summed; added stops at the largest
  // value where a plain sum would overflow.
  const int64_t raw = added(added(r.rawRebuilt, r.canonRebuilt), r.nikonRebuilt);
  if (raw >= 1)
    notes.push_back(counted(t, raw, DOVRIN_TEXT("%@ herbouwde camera-RAW-opname is niet ter controle afgespeeld: Reelkeep kan geen opnamen van RED, Canon RAW of Nikon RAW afspelen. Open het herbouwde bestand in de software van de cameramaker of in DaVinci Resolve om te zien dat het afspeelt."),
                            DOVRIN_TEXT("%@ herbouwde camera-RAW-opnamen zijn niet ter controle afgespeeld: Reelkeep kan geen opnamen van RED, Canon RAW of Nikon RAW afspelen. Open elk herbouwd bestand in de software van de cameramaker of in DaVinci Resolve om te zien dat het afspeelt.")));
  if (r.rebuiltUnchecked >= 1)
    notes.push_back(counted(t, r.rebuiltUnchecked, DOVRIN_TEXT("%@ herbouwde opname kon op deze computer niet worden gecontroleerd: de speler van het systeem speelde de opname niet tot het eind af, en niets hier laat zien of dat aan deze computer ligt, die niet elke soort opname afspeelt, of aan het bestand. Bekijk de opname in je montagesoftware."),
                            DOVRIN_TEXT("%@ herbouwde opnamen konden op deze computer niet worden gecontroleerd: de speler van het systeem speelde ze niet tot het eind af, en niets hier laat zien of dat aan deze computer ligt, die niet elke soort opname afspeelt, of aan de bestanden. Bekijk ze in je montagesoftware.")));
  const size_t n = r.rebuiltStopping.size();
  if (n >= 1) {
    QString listing;
    // The limit 5 comes back below in the choice of the text and in n - 5; the three must change
    // together, or the list and the "andere" count no longer add up.
    for (size_t i = 0; i < std::min<size_t>(n, 5); ++i) {
      if (i > 0) listing += QStringLiteral("; ");
      listing += r.rebuiltStopping[i];
    }
    const QString count = QString::number(n);
    // With 7 entries the last text lists 5 and says "en nog 2 andere". It is reached with n above
    // 5 only, so the unsigned n - 5 cannot wrap; with exactly 5 the middle text is used and
    // nothing is left to count.
    if (n == 1)
      notes.push_back(t.localized("%@ herbouwde opname speelt op deze computer niet tot het eind: %@. Wat ervoor komt, speelt wel. De exacte kopie staat ernaast.", count, listing));
    else if (n <= 5)
      notes.push_back(t.localized("%@ herbouwde opnamen spelen op deze computer niet tot het eind: %@. Wat ervoor komt, speelt wel. Van elke opname staat de exacte kopie ernaast.", count, listing));
    else
      notes.push_back(t.localized("%@ herbouwde opnamen spelen op deze computer niet tot het eind: %@; en nog %@ andere. Wat ervoor komt, speelt wel. Van elke opname staat de exacte kopie ernaast.", count, listing, QString::number(n - 5)));
  }
  return notes;
}

std::vector<QString> rebuildNotes(const Result& r, bool toCheck, const Localization& texts) {
  const Texts t{texts};
  std::vector<QString> notes;
  // Takes the vector by value, so that a call's temporary result can be moved out string by
  // string.
  const auto append = [&notes](std::vector<QString> more) {
    notes.insert(notes.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  };
  append(frameNotes(r, texts));
  append(pictureNotes(r, texts));
  append(rawNotes(r, texts));
  append(playbackNotes(r, texts));
  if (toCheck) append(toCheckNotes(r, texts));
  // Comes from closed, which runs as the last step of copy: on a Result taken earlier this count
  // is not final.
  if (r.promisedNotRebuilt > 0)
    notes.push_back(counted(t, r.promisedNotRebuilt, DOVRIN_TEXT("%@ opname stond bij het exporteren als herbouwd in de lijst, maar bij het lezen van de kopie is geen heel beeld gevonden, dus is er niets uit herbouwd. De kopie is exact."),
                            DOVRIN_TEXT("%@ opnamen stonden bij het exporteren als herbouwd in de lijst, maar bij het lezen van de kopieën is geen heel beeld gevonden, dus is er niets uit herbouwd. De kopieën zijn exact.")));
  return notes;
}

}  // namespace app::OriginalFileExport

namespace app::OriginalFileExport {

// The short forms take their texts from the shared Localization and change nothing else; a new
// note belongs in the long form above, so that both ways of calling give it.
std::vector<QString> indexWarnings(const Result& r) { return indexWarnings(r, Localization::shared()); }
std::vector<QString> frameNotes(const Result& r) { return frameNotes(r, Localization::shared()); }
std::vector<QString> pictureNotes(const Result& r) { return pictureNotes(r, Localization::shared()); }
std::vector<QString> rawNotes(const Result& r) { return rawNotes(r, Localization::shared()); }
std::vector<QString> playbackNotes(const Result& r) { return playbackNotes(r, Localization::shared()); }
std::vector<QString> toCheckNotes(const Result& r) { return toCheckNotes(r, Localization::shared()); }
std::vector<QString> rebuildNotes(const Result& r, bool toCheck) {
  return rebuildNotes(r, toCheck, Localization::shared());
}

}  // namespace app::OriginalFileExport
