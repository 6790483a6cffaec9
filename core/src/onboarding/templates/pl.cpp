// Polish templates.
#include "template_words.hpp"

namespace veltrin::onboarding::words {

namespace {

// Twenty e-commerce subjects; "Budżet reklamowy" (0), "Stany magazynowe" (2) and "Reklamacje
// klientów" (4) appear verbatim in the examples.
constexpr std::string_view kEcommerce[] = {
    "Budżet reklamowy",
    "Zamówienia u dostawców",
    "Stany magazynowe",
    "Zwroty i refundacje",
    "Reklamacje klientów",
    "Strona i karty produktów",
    "Ceny i rabaty",
    "Wysyłka i przewoźnicy",
    "Opakowania i materiały",
    "Zdjęcia i opisy produktów",
    "Konta w marketplace (Tradewell, Shopla)",
    "E-mail i newslettery",
    "Magazyn i realizacja zamówień",
    "Faktury i księgowość",
    "Płace i benefity",
    "Rekrutacja",
    "IT i konta",
    "Prawo, umowy i ubezpieczenia",
    "VAT i deklaracje",
    "Najem i powierzchnia magazynowa"};

// Twenty agency subjects; "Oferty" (0), "Kreacja" (3) and "Produkcja" (5) each open one of the
// agency examples.
constexpr std::string_view kAgency[] = {
    "Oferty i nowi klienci",
    "Relacje z klientami",
    "Realizacja projektów",
    "Kreacja i projektowanie",
    "Zakup mediów",
    "Produkcja i freelancerzy",
    "Czas pracy i obłożenie",
    "Fakturowanie klientów",
    "Płatności dla dostawców i freelancerów",
    "Planowanie i obsada",
    "Jakość i akceptacje",
    "Narzędzia i subskrypcje",
    "Marketing naszej agencji",
    "Rekrutacja",
    "Płace i benefity",
    "Księgowość",
    "Prawo i umowy",
    "IT i konta",
    "Biuro i najem",
    "Podatki"};

// Twenty trades subjects; "Uprawnienia i szkolenia" here is the same string as clinic subject 10,
// so one text names a subject in two lists.
constexpr std::string_view kTrades[] = {
    "Wyceny i kosztorysy",
    "Harmonogram zleceń",
    "Materiały i zamówienia",
    "Samochody i sprzęt",
    "Podwykonawcy",
    "BHP na budowie",
    "Pozwolenia i odbiory",
    "Reklamacje klientów",
    "Faktury i windykacja",
    "Gwarancje i poprawki",
    "Grafiki ekip",
    "Uprawnienia i szkolenia",
    "Paliwo i wydatki",
    "Ubezpieczenia i wypadki przy pracy",
    "Rekrutacja",
    "Płace i benefity",
    "Księgowość",
    "Prawo i umowy",
    "IT i telefony",
    "Warsztat i plac"};

// Twenty clinic subjects; "materiały medyczne" (2) and "Sprzęt" (3) are the words the clinic
// examples share with this list.
constexpr std::string_view kClinic[] = {
    "Wizyty i grafik",
    "Skargi pacjentów",
    "Materiały medyczne",
    "Sprzęt i serwis",
    "Rozliczenia z ubezpieczycielami",
    "Skierowania i zgody",
    "Dokumentacja pacjentów i wnioski RODO",
    "Grafiki i zastępstwa personelu",
    "Higiena i zgodność z przepisami",
    "Rekrutacja lekarzy",
    "Uprawnienia i szkolenia",
    "Rejestracja i telefony",
    "Marketing i opinie",
    "Cennik i plany leczenia",
    "Zapasy i apteka",
    "Płace i benefity",
    "Księgowość",
    "Prawo i umowy",
    "IT i systemy",
    "Najem i lokal"};

// Twenty property subjects; the examples reuse "Umowy najmu" (1), "naprawy" (3) and "prezentacje"
// (0).
constexpr std::string_view kProperty[] = {
    "Prezentacje i wnioski",
    "Umowy najmu i przedłużenia",
    "Czynsze i zaległości",
    "Naprawy i konserwacja",
    "Wykonawcy i dostawcy",
    "Przeglądy",
    "Kaucje i spory",
    "Pozwolenia i przepisy budowlane",
    "Pustostany i ogłoszenia",
    "Raporty dla właścicieli",
    "Wspólnota i opłaty",
    "Ubezpieczenia",
    "Klucze i dostęp",
    "Media",
    "Rekrutacja",
    "Płace i benefity",
    "Księgowość",
    "Prawo i umowy",
    "IT i systemy",
    "Biuro"};

// Fifteen subjects against twenty elsewhere; the span carries the length, so valid indexes here
// run 0 to 14.
constexpr std::string_view kOther[] = {
    "Sprzedaż",
    "Klienci",
    "Dostawcy",
    "Zapasy lub materiały",
    "Planowanie",
    "Jakość i reklamacje",
    "Fakturowanie",
    "Płatności i windykacja",
    "Płace i benefity",
    "Rekrutacja",
    "Szkolenia i uprawnienia",
    "IT i konta",
    "Prawo, umowy i ubezpieczenia",
    "VAT i księgowość",
    "Najem i biuro"};

// Three examples per industry, each carrying a subject phrase; the second puts that phrase first,
// before a colon.
constexpr std::string_view kEcommerceExamples[] = {
    "Wstrzymaj budżet reklamowy, dopóki nie będą gotowe nowe zdjęcia.",
    "Reklamacje klientów: zamówienie dotarło uszkodzone. Czy ktoś może dziś wysłać zamiennik?",
    "Stany magazynowe bestsellera są niskie. Zamów ponownie przed piątkiem."};
// The first agency example leads with subject 0's head word, "Oferty:".
constexpr std::string_view kAgencyExamples[] = {
    "Oferty: przygotuj do poniedziałku propozycję dla nowego klienta.",
    "Kreacja logo klienta ma być gotowa w czwartek.",
    "Produkcja potrzebuje freelancerów w listopadzie."};
// In the trades examples, "materiały" and "Samochody" link the second and third examples to
// subjects 2 and 3.
constexpr std::string_view kTradesExamples[] = {
    "Wyślij rodzinie Nowaków wycenę do piątku.",
    "Zamów materiały na zlecenia w przyszłym tygodniu.",
    "Samochody trzeba oddać do serwisu przed poniedziałkiem."};
// The second clinic example uses subject 2 whole, and the third begins with "Sprzęt" from subject
// 3.
constexpr std::string_view kClinicExamples[] = {
    "Pacjentka chce przełożyć wizytę z czwartku.",
    "Kończą się materiały medyczne. Zamów proszę rękawiczki.",
    "Sprzęt w gabinecie 2 wymaga serwisu."};
// The en dash in the second property example is a multibyte UTF-8 character, unlike an ASCII
// hyphen.
constexpr std::string_view kPropertyExamples[] = {
    "Umowy najmu: przedłuż umowę dla lokalu 2 przed 30.",
    "Najemca z 4B zgłasza cieknący kran – potrzebne są naprawy.",
    "Umów prezentacje pustego mieszkania na przyszły tydzień."};
// In the fallback examples, "Klienci" and "Dostawcy" are kOther's subjects 1 and 2.
constexpr std::string_view kOtherExamples[] = {
    "Klienci pytają o fakturę z zeszłego miesiąca.",
    "Zajmij się planowaniem na przyszły tydzień.",
    "Dostawcy znowu przysyłają złe zamówienia."};

}  // namespace

// Gathers the Polish lists under "pl". Both brace lists share one industry order and point into
// static arrays, so the spans stay valid for the whole program.
const TemplateWords kPolish{
    "pl",
    {kEcommerce, kAgency, kTrades, kClinic, kProperty, kOther},
    {kEcommerceExamples, kAgencyExamples, kTradesExamples, kClinicExamples, kPropertyExamples, kOtherExamples}};

}  // namespace veltrin::onboarding::words
