// Dutch templates.
#include "template_words.hpp"

namespace veltrin::onboarding::words {

namespace {

// Twenty e-commerce subjects; "Advertentiebudget" (0), "Voorraadniveaus" (2) and "Klachten van
// klanten" (4) reappear in the examples. The ’ in two entries is a three-byte UTF-8 character, not
// an ASCII quote.
constexpr std::string_view kEcommerce[] = {
    "Advertentiebudget",
    "Bestellingen bij leveranciers",
    "Voorraadniveaus",
    "Retouren en terugbetalingen",
    "Klachten van klanten",
    "Website en productpagina’s",
    "Prijzen en kortingen",
    "Verzending en vervoerders",
    "Verpakking en materialen",
    "Productfoto’s en teksten",
    "Marketplace-accounts (Tradewell, Shopla)",
    "E-mail en nieuwsbrieven",
    "Magazijn en fulfilment",
    "Facturen en boekhouding",
    "Salarissen en secundaire voorwaarden",
    "Werving",
    "IT en accounts",
    "Juridisch, contracten en verzekeringen",
    "Btw en aangiftes",
    "Huur en magazijnruimte"};

// Twenty agency subjects; the examples echo "creatie" from subject 3, and "productie" and
// "freelancers" from subject 5.
constexpr std::string_view kAgency[] = {
    "Offertes en nieuwe klanten",
    "Klantrelaties",
    "Projectuitvoering",
    "Creatie en ontwerp",
    "Media-inkoop",
    "Productie en freelancers",
    "Urenregistratie en bezetting",
    "Facturatie aan klanten",
    "Betalingen aan leveranciers en freelancers",
    "Planning en personeel",
    "Kwaliteit en goedkeuringen",
    "Tools en abonnementen",
    "Marketing van ons bureau",
    "Werving",
    "Salarissen en secundaire voorwaarden",
    "Boekhouding",
    "Juridisch en contracten",
    "IT en accounts",
    "Kantoor en huur",
    "Belastingen"};

// Twenty trades subjects; "Materialen" (2) and "Bussen" (3) are the words the trades examples
// share with this list.
constexpr std::string_view kTrades[] = {
    "Offertes en begrotingen",
    "Planning van klussen",
    "Materialen en bestellingen",
    "Bussen en gereedschap",
    "Onderaannemers",
    "Veiligheid op de bouwplaats",
    "Vergunningen en keuringen",
    "Klachten van klanten",
    "Facturatie en incasso",
    "Garantie en nazorg",
    "Roosters van de ploegen",
    "Certificaten en opleidingen",
    "Brandstof en onkosten",
    "Verzekeringen en arbeidsongevallen",
    "Werving",
    "Salarissen en secundaire voorwaarden",
    "Boekhouding",
    "Juridisch en contracten",
    "IT en telefoons",
    "Werkplaats en terrein"};

// Twenty clinic subjects; the "ë" in several entries is multibyte in UTF-8, so byte length and
// character count differ.
constexpr std::string_view kClinic[] = {
    "Afspraken en agenda",
    "Klachten van patiënten",
    "Medische benodigdheden",
    "Apparatuur en onderhoud",
    "Declaraties bij verzekeraars",
    "Verwijzingen en machtigingen",
    "Patiëntdossiers en AVG-verzoeken",
    "Roosters en vervanging",
    "Hygiëne en naleving",
    "Werving van zorgverleners",
    "Registraties en nascholing",
    "Balie en telefoon",
    "Marketing en reviews",
    "Tarieven en behandelplannen",
    "Voorraad en apotheek",
    "Salarissen en secundaire voorwaarden",
    "Boekhouding",
    "Juridisch en contracten",
    "IT en systemen",
    "Huur en praktijkruimte"};

// Twenty property subjects; the examples take "Huurcontracten" from subject 1, "reparaties" from
// subject 3 and "bezichtigingen" from subject 0.
constexpr std::string_view kProperty[] = {
    "Bezichtigingen en aanvragen",
    "Huurcontracten en verlengingen",
    "Huurinning en achterstanden",
    "Reparaties en onderhoud",
    "Aannemers en leveranciers",
    "Inspecties",
    "Borgsommen en geschillen",
    "Vergunningen en bouwregels",
    "Leegstand en verhuur",
    "Rapportage aan eigenaren",
    "VvE en servicekosten",
    "Verzekeringen",
    "Sleutels en toegang",
    "Nutsvoorzieningen",
    "Werving",
    "Salarissen en secundaire voorwaarden",
    "Boekhouding",
    "Juridisch en contracten",
    "IT en systemen",
    "Kantoor"};

// Fifteen subjects, shorter than the twenty of the other industries; readers take the length from
// the span.
constexpr std::string_view kOther[] = {
    "Verkoop",
    "Klanten",
    "Leveranciers",
    "Voorraad of materialen",
    "Planning",
    "Kwaliteit en klachten",
    "Facturatie",
    "Betalingen en incasso",
    "Salarissen en secundaire voorwaarden",
    "Werving",
    "Opleiding en certificaten",
    "IT en accounts",
    "Juridisch, contracten en verzekeringen",
    "Btw en boekhouding",
    "Huur en kantoorruimte"};

// Three examples per industry; the second opens with subject 4 and a colon.
constexpr std::string_view kEcommerceExamples[] = {
    "Zet het advertentiebudget op pauze tot de nieuwe foto’s klaar zijn.",
    "Klachten van klanten: een bestelling kwam beschadigd aan. Kan iemand vandaag een vervanging sturen?",
    "De voorraadniveaus van de bestseller zijn laag. Bestel bij voor vrijdag."};
// In the agency examples, the second begins with "De creatie", the head word of subject 3.
constexpr std::string_view kAgencyExamples[] = {
    "Schrijf voor maandag een offerte voor de nieuwe klant.",
    "De creatie voor het klantlogo moet donderdag af zijn.",
    "We hebben in november freelancers nodig voor de productie."};
// In the trades examples, "materialen" and "bussen" tie the second and third examples to subjects
// 2 and 3.
constexpr std::string_view kTradesExamples[] = {
    "Stuur de familie Jansen voor vrijdag een offerte.",
    "Bestel materialen voor volgende week.",
    "De bussen moeten voor maandag naar de garage."};
// The third clinic example carries both "apparatuur" and "onderhoud" of subject 3, "Apparatuur en
// onderhoud".
constexpr std::string_view kClinicExamples[] = {
    "Een patiënt wil de afspraken van donderdag verzetten.",
    "De medische benodigdheden raken op. Bestel alsjeblieft handschoenen bij.",
    "De apparatuur in kamer 2 heeft onderhoud nodig."};
// The first property example starts with subject 1's head word, "Huurcontracten", followed by a
// colon.
constexpr std::string_view kPropertyExamples[] = {
    "Huurcontracten: verleng dat van unit 2 voor de 30e.",
    "De huurder van 4B meldt een lekkende kraan; er zijn reparaties nodig.",
    "Plan volgende week bezichtigingen voor de lege woning."};
// In the fallback examples, "Klanten" and "planning" match kOther's subjects 1 and 4.
constexpr std::string_view kOtherExamples[] = {
    "Klanten vragen naar de factuur van vorige maand.",
    "Regel de planning voor volgende week.",
    "Onze leverancier heeft weer de verkeerde levering gestuurd."};

}  // namespace

// Binds the Dutch lists under the code "nl". Each brace list follows one industry order, and the
// views stay valid because the arrays above have static storage.
const TemplateWords kDutch{
    "nl",
    {kEcommerce, kAgency, kTrades, kClinic, kProperty, kOther},
    {kEcommerceExamples, kAgencyExamples, kTradesExamples, kClinicExamples, kPropertyExamples, kOtherExamples}};

}  // namespace veltrin::onboarding::words
