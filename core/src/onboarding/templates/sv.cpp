// Swedish templates.
#include "template_words.hpp"

namespace veltrin::onboarding::words {

namespace {

// Twenty e-commerce subjects; all three examples below open with one of them (subjects 0, 4 and 2)
// followed by a colon. Here å, ä and ö take two bytes each in UTF-8.
constexpr std::string_view kEcommerce[] = {
    "Annonsbudget",
    "Beställningar från leverantörer",
    "Lagernivåer",
    "Returer och återbetalningar",
    "Kundklagomål",
    "Webbplats och produktsidor",
    "Priser och rabatter",
    "Frakt och transportörer",
    "Förpackningar och material",
    "Produktbilder och produkttexter",
    "Marknadsplatskonton (Tradewell, Shopla)",
    "E-post och nyhetsbrev",
    "Lager och orderhantering",
    "Fakturor och bokföring",
    "Löner och förmåner",
    "Rekrytering",
    "IT och konton",
    "Juridik, avtal och försäkringar",
    "Moms och deklarationer",
    "Hyra och lagerlokal"};

// Twenty agency subjects; "Offerter" (0), "Design och kreativt" (3) and "Produktion och
// frilansare" (5) feed the agency examples.
constexpr std::string_view kAgency[] = {
    "Offerter och nya kunder",
    "Kundrelationer",
    "Projektleveranser",
    "Design och kreativt",
    "Medieinköp",
    "Produktion och frilansare",
    "Tidrapporter och beläggning",
    "Kundfakturering",
    "Betalningar till leverantörer och frilansare",
    "Planering och bemanning",
    "Kvalitet och godkännanden",
    "Verktyg och abonnemang",
    "Marknadsföring av vår byrå",
    "Rekrytering",
    "Löner och förmåner",
    "Bokföring",
    "Juridik och avtal",
    "IT och konton",
    "Kontor och hyra",
    "Skatter"};

// Twenty trades subjects; subject 0 starts with "Offerter", as agency subject 0 does, so the same
// word appears in two industries' lists.
constexpr std::string_view kTrades[] = {
    "Offerter och kalkyler",
    "Jobbplanering",
    "Material och beställningar",
    "Fordon och utrustning",
    "Underentreprenörer",
    "Säkerhet på arbetsplatsen",
    "Tillstånd och besiktningar",
    "Kundklagomål",
    "Fakturering och indrivning",
    "Garantier och återbesök",
    "Arbetslagens scheman",
    "Behörigheter och utbildning",
    "Bränsle och utlägg",
    "Försäkringar och arbetsskador",
    "Rekrytering",
    "Löner och förmåner",
    "Bokföring",
    "Juridik och avtal",
    "IT och telefoner",
    "Verkstad och gård"};

// Twenty clinic subjects; "Tidsbokning" (0), "Kliniskt material" (2) and "underhåll" from subject
// 3 recur in the clinic examples.
constexpr std::string_view kClinic[] = {
    "Tidsbokning och schema",
    "Patientklagomål",
    "Kliniskt material",
    "Underhåll och utrustning",
    "Försäkringsfakturering",
    "Remisser och förhandsgodkännanden",
    "Journaler och dataförfrågningar",
    "Personalscheman och vikarier",
    "Hygien och regelefterlevnad",
    "Rekrytering av vårdpersonal",
    "Legitimationer och fortbildning",
    "Reception och telefon",
    "Marknadsföring och omdömen",
    "Priser och behandlingsplaner",
    "Lager och apotek",
    "Löner och förmåner",
    "Bokföring",
    "Juridik och avtal",
    "IT och system",
    "Hyra och lokaler"};

// Twenty property subjects; the examples reuse "Hyresavtal" (1), "reparationer" (3) and
// "visningar" (0).
constexpr std::string_view kProperty[] = {
    "Visningar och ansökningar",
    "Hyresavtal och förlängningar",
    "Hyresinbetalningar och förseningar",
    "Reparationer och underhåll",
    "Hantverkare och leverantörer",
    "Besiktningar",
    "Depositioner och tvister",
    "Tillstånd och byggregler",
    "Vakanser och marknadsföring",
    "Rapporter till ägare",
    "Förening och avgifter",
    "Försäkringar",
    "Nycklar och åtkomst",
    "El, vatten och värme",
    "Rekrytering",
    "Löner och förmåner",
    "Bokföring",
    "Juridik och avtal",
    "IT och system",
    "Kontor"};

// Fifteen subjects, five fewer than each other list, so valid indexes here run 0 to 14.
constexpr std::string_view kOther[] = {
    "Försäljning",
    "Kunder",
    "Leverantörer",
    "Lager eller material",
    "Planering",
    "Kvalitet och klagomål",
    "Fakturering",
    "Betalningar och indrivning",
    "Löner och förmåner",
    "Rekrytering",
    "Utbildning och behörigheter",
    "IT och konton",
    "Juridik, avtal och försäkringar",
    "Moms och bokföring",
    "Hyra och kontorslokaler"};

// Every example here begins with its subject and a colon, which makes the shared word plain to
// see.
constexpr std::string_view kEcommerceExamples[] = {
    "Annonsbudget: pausa den tills de nya bilderna är klara.",
    "Kundklagomål: en beställning kom fram skadad. Kan någon skicka en ersättning i dag?",
    "Lagernivåer: bästsäljaren håller på att ta slut. Beställ mer före fredag."};
// In the agency examples, "offerter", "Design och kreativt" and "produktion" tie them to subjects
// 0, 3 and 5.
constexpr std::string_view kAgencyExamples[] = {
    "Skriv offerter till de nya kunderna före måndag.",
    "Design och kreativt: den nya loggan ska vara klar på torsdag.",
    "Vi behöver frilansare till produktion i november."};
// In the trades examples, the first mentions "offerter" (subject 0), and the third opens with
// "Fordon:" (subject 3).
constexpr std::string_view kTradesExamples[] = {
    "Skicka offerter för badrum och kök till familjen Berg före fredag.",
    "Beställ material till nästa veckas jobb.",
    "Fordon: skåpbilen behöver service före måndag."};
// The third clinic example shares "underhåll" with subject 3, "Underhåll och utrustning".
constexpr std::string_view kClinicExamples[] = {
    "En patient vill flytta sin tidsbokning på torsdag.",
    "Kliniskt material: handskarna håller på att ta slut, beställ fler.",
    "Utrustningen i rum 2 behöver underhåll."};
// The first property example opens with subject 1's head word, "Hyresavtal:".
constexpr std::string_view kPropertyExamples[] = {
    "Hyresavtal: förläng lägenhet 2 före den 30:e.",
    "Hyresgästen i 4B rapporterar en läckande kran; reparationer behövs.",
    "Boka visningar av den tomma lägenheten nästa vecka."};
// In the fallback examples, "Kunder", "planering" and "leverantörer" match kOther's subjects 1, 4
// and 2.
constexpr std::string_view kOtherExamples[] = {
    "Kunder frågar om förra månadens faktura.",
    "Ta hand om planering för nästa vecka.",
    "Våra leverantörer skickar fel leverans igen."};

}  // namespace

// Collects the Swedish lists under "sv". The static arrays outlive every span taken of them, and
// the two brace lists keep the same industry order.
const TemplateWords kSwedish{
    "sv",
    {kEcommerce, kAgency, kTrades, kClinic, kProperty, kOther},
    {kEcommerceExamples, kAgencyExamples, kTradesExamples, kClinicExamples, kPropertyExamples, kOtherExamples}};

}  // namespace veltrin::onboarding::words
