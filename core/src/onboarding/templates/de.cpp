// German templates.
#include "template_words.hpp"

namespace veltrin::onboarding::words {

namespace {

// German ecommerce subjects, 20 entries in the same positions as the English list.
// Industry-specific subjects come first, and shared back-office ones such as hiring, payroll,
// bookkeeping, legal and premises close the list, as in every industry list here.
constexpr std::string_view kEcommerce[] = {
    "Werbebudget",
    "Lieferantenbestellungen",
    "Lagerbestand",
    "Retouren und Erstattungen",
    "Kundenbeschwerden",
    "Website und Produktseiten",
    "Preise und Rabatte",
    "Versand und Paketdienste",
    "Verpackung und Material",
    "Produktfotos und Produkttexte",
    "Marktplatzkonten (Tradewell, Shopla)",
    "E-Mail und Newsletter",
    "Lager und Versandabwicklung",
    "Rechnungen und Buchhaltung",
    "Lohn und Zusatzleistungen",
    "Personalsuche",
    "IT und Zugänge",
    "Recht, Verträge und Versicherungen",
    "Umsatzsteuer und Meldungen",
    "Miete und Lagerfläche"};

// Agency subjects, 20 entries, parallel position by position to the English agency list.
constexpr std::string_view kAgency[] = {
    "Angebote und Neugeschäft",
    "Kundenbeziehungen",
    "Projektabwicklung",
    "Design und Kreation",
    "Mediaeinkauf",
    "Produktion und Freelancer",
    "Zeiterfassung und Auslastung",
    "Kundenrechnungen",
    "Zahlungen an Dienstleister und Freelancer",
    "Planung und Besetzung",
    "Qualität und Freigaben",
    "Tools und Abos",
    "Marketing für die eigene Agentur",
    "Personalsuche",
    "Lohn und Zusatzleistungen",
    "Buchhaltung",
    "Recht und Verträge",
    "IT und Zugänge",
    "Büro und Miete",
    "Steuern und Abgaben"};

// Trades subjects, 20 entries. Some entries use local terms instead of translating: the
// site-safety entry names no agency, and the insurance entry pairs insurance with the trade's
// statutory accident insurer.
constexpr std::string_view kTrades[] = {
    "Angebote und Kostenvoranschläge",
    "Auftragsplanung",
    "Material und Bestellungen",
    "Fahrzeuge und Geräte",
    "Subunternehmer",
    "Arbeitsschutz auf der Baustelle",
    "Genehmigungen und Abnahmen",
    "Kundenbeschwerden",
    "Rechnungen und Mahnungen",
    "Gewährleistung und Nacharbeiten",
    "Einsatzpläne",
    "Zulassungen und Schulungen",
    "Kraftstoff und Spesen",
    "Versicherungen und Berufsgenossenschaft",
    "Personalsuche",
    "Lohn und Zusatzleistungen",
    "Buchhaltung",
    "Recht und Verträge",
    "IT und Telefone",
    "Werkstatt und Hof"};

// Clinic subjects, 20 entries. Billing is phrased around health insurers and the records entry
// around data-protection requests, rather than the English wording.
constexpr std::string_view kClinic[] = {
    "Termine und Terminplanung",
    "Patientenbeschwerden",
    "Praxisbedarf",
    "Geräte und Wartung",
    "Abrechnung mit Krankenkassen",
    "Überweisungen und Genehmigungen",
    "Patientenakten und Datenschutzanfragen",
    "Dienstpläne und Vertretungen",
    "Hygiene und Vorschriften",
    "Ärztliche Stellenbesetzung",
    "Approbationen und Fortbildung",
    "Empfang und Telefon",
    "Marketing und Bewertungen",
    "Preise und Behandlungspläne",
    "Lagerbestand und Apotheke",
    "Lohn und Zusatzleistungen",
    "Buchhaltung",
    "Recht und Verträge",
    "IT und Systeme",
    "Miete und Praxisräume"};

// Property subjects, 20 entries. The association-dues entry is phrased for owners' associations,
// and the utilities entry as ancillary costs.
constexpr std::string_view kProperty[] = {
    "Besichtigungen und Bewerbungen",
    "Mietverträge und Verlängerungen",
    "Mieteingang und Zahlungsverzug",
    "Reparaturen und Instandhaltung",
    "Handwerker und Dienstleister",
    "Begehungen",
    "Kautionen und Streitfälle",
    "Genehmigungen und Bauvorschriften",
    "Leerstand und Vermarktung",
    "Berichte an Eigentümer",
    "Hausgeld und Eigentümergemeinschaft",
    "Versicherungen",
    "Schlüssel und Zugang",
    "Nebenkosten",
    "Personalsuche",
    "Lohn und Zusatzleistungen",
    "Buchhaltung",
    "Recht und Verträge",
    "IT und Systeme",
    "Büro"};

// The list for other has 15 general subjects and no industry-specific ones.
constexpr std::string_view kOther[] = {
    "Vertrieb",
    "Kunden",
    "Lieferanten",
    "Lager oder Material",
    "Planung",
    "Qualität und Beschwerden",
    "Rechnungen",
    "Zahlungen und Mahnungen",
    "Lohn und Zusatzleistungen",
    "Personalsuche",
    "Schulungen und Zulassungen",
    "IT und Zugänge",
    "Recht, Verträge und Versicherungen",
    "Umsatzsteuer und Buchhaltung",
    "Miete und Büroräume"};

// Three example requests for each industry. Several of them name a subject from the matching list,
// here Werbebudget, Kundenbeschwerden and Lagerbestand.
constexpr std::string_view kEcommerceExamples[] = {
    "Pausiere das Werbebudget, bis die neuen Fotos fertig sind.",
    "Kundenbeschwerden: Eine Bestellung kam beschädigt an. Kann heute jemand Ersatz schicken?",
    "Der Lagerbestand beim Bestseller ist niedrig. Bitte vor Freitag nachbestellen."};
// As in the ecommerce set, one example opens with a full subject name and a colon, here Design und
// Kreation.
constexpr std::string_view kAgencyExamples[] = {
    "Schreib bis Montag die Angebote für die neue Anfrage.",
    "Design und Kreation: Das neue Logo ist am Donnerstag fällig.",
    "Wir brauchen im November Freelancer für die Produktion."};
constexpr std::string_view kTradesExamples[] = {
    "Schick Familie Müller bis Freitag ein Angebot.",
    "Bestell das Material für die Aufträge nächster Woche.",
    "Die Fahrzeuge brauchen vor Montag eine Wartung."};
constexpr std::string_view kClinicExamples[] = {
    "Eine Patientin möchte ihren Termin am Donnerstag verschieben.",
    "Der Praxisbedarf geht zur Neige. Bitte Handschuhe nachbestellen.",
    "Die Geräte in Raum 2 brauchen eine Wartung."};
// Two of these open with the first word of a property subject followed by a colon.
constexpr std::string_view kPropertyExamples[] = {
    "Mietverträge: Wohnung 2 vor dem 30. verlängern.",
    "Reparaturen: Der Mieter in 4B meldet einen tropfenden Wasserhahn.",
    "Plane nächste Woche Besichtigungen für die leere Wohnung."};
constexpr std::string_view kOtherExamples[] = {
    "Ein Kunde fragt nach der Rechnung vom letzten Monat.",
    "Kümmere dich um die Planung für nächste Woche.",
    "Unsere Lieferanten haben schon wieder falsch geliefert."};

}  // namespace

// Registered under the exact code "de", which wordsOf compares against. Rows run ecommerce,
// agency, trades, clinic, property, other. That order must match Industry's numbering, because
// indexOf casts the enum to pick a row.
const TemplateWords kGerman{
    "de",
    {kEcommerce, kAgency, kTrades, kClinic, kProperty, kOther},
    {kEcommerceExamples, kAgencyExamples, kTradesExamples, kClinicExamples, kPropertyExamples, kOtherExamples}};

}  // namespace veltrin::onboarding::words
