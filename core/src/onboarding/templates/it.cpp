// Italian templates.
#include "template_words.hpp"

namespace veltrin::onboarding::words {

namespace {

// Twenty e-commerce subjects, first in the `subjects` array below; subjects 0, 2 and 4 are the
// ones the e-commerce examples quote word for word.
constexpr std::string_view kEcommerce[] = {
    "Budget pubblicitario",
    "Ordini ai fornitori",
    "Livelli di magazzino",
    "Resi e rimborsi",
    "Reclami dei clienti",
    "Sito web e pagine prodotto",
    "Prezzi e sconti",
    "Spedizioni e corrieri",
    "Imballaggi e materiali",
    "Foto e testi dei prodotti",
    "Account marketplace (Tradewell, Shopla)",
    "Email e newsletter",
    "Magazzino e logistica",
    "Fatture e contabilità",
    "Buste paga e benefit",
    "Assunzioni",
    "IT e account",
    "Legale, contratti e assicurazioni",
    "IVA e adempimenti",
    "Affitto e spazi di magazzino"};

// Twenty agency subjects; subject 3, "Creatività e design", appears verbatim at the head of the
// second agency example.
constexpr std::string_view kAgency[] = {
    "Proposte e nuovi clienti",
    "Rapporti con i clienti",
    "Gestione dei progetti",
    "Creatività e design",
    "Acquisto media",
    "Produzione e freelance",
    "Timesheet e utilizzo",
    "Fatturazione ai clienti",
    "Pagamenti a fornitori e freelance",
    "Pianificazione e staffing",
    "Qualità e approvazioni",
    "Strumenti e abbonamenti",
    "Marketing della nostra agenzia",
    "Assunzioni",
    "Buste paga e benefit",
    "Contabilità",
    "Legale e contratti",
    "IT e account",
    "Ufficio e affitto",
    "Tasse e imposte"};

// Twenty trades subjects; "Materiali" (subject 2) is the only subject word the trades examples
// repeat unchanged.
constexpr std::string_view kTrades[] = {
    "Preventivi",
    "Pianificazione dei lavori",
    "Materiali e ordini",
    "Furgoni e attrezzature",
    "Subappaltatori",
    "Sicurezza in cantiere",
    "Permessi e collaudi",
    "Reclami dei clienti",
    "Fatturazione e incassi",
    "Garanzia e interventi di ritorno",
    "Turni delle squadre",
    "Abilitazioni e formazione",
    "Carburante e spese",
    "Assicurazioni e infortuni",
    "Assunzioni",
    "Buste paga e benefit",
    "Contabilità",
    "Legale e contratti",
    "IT e telefoni",
    "Officina e deposito"};

// Twenty clinic subjects; "Forniture cliniche" (2) and "Apparecchiature e manutenzione" (3) are
// echoed by the second and third clinic examples.
constexpr std::string_view kClinic[] = {
    "Appuntamenti e agenda",
    "Reclami dei pazienti",
    "Forniture cliniche",
    "Apparecchiature e manutenzione",
    "Fatturazione e assicurazioni",
    "Invii e autorizzazioni",
    "Cartelle cliniche e richieste privacy",
    "Turni e sostituzioni del personale",
    "Igiene e conformità",
    "Reclutamento dei medici",
    "Abilitazioni e formazione continua",
    "Accettazione e telefono",
    "Marketing e recensioni",
    "Tariffe e piani di cura",
    "Scorte e farmacia",
    "Buste paga e benefit",
    "Contabilità",
    "Legale e contratti",
    "IT e sistemi",
    "Affitto e locali"};

// Twenty property subjects; the property examples reuse "locazione" from subject 1, "riparazioni"
// from subject 3 and "visite" from subject 0.
constexpr std::string_view kProperty[] = {
    "Visite e candidature",
    "Contratti di locazione e rinnovi",
    "Affitti e ritardi nei pagamenti",
    "Riparazioni e manutenzione",
    "Imprese e fornitori",
    "Sopralluoghi",
    "Depositi cauzionali e controversie",
    "Permessi e conformità edilizia",
    "Sfitti e annunci",
    "Resoconti ai proprietari",
    "Condominio e spese condominiali",
    "Assicurazioni",
    "Chiavi e accessi",
    "Utenze",
    "Assunzioni",
    "Buste paga e benefit",
    "Contabilità",
    "Legale e contratti",
    "IT e sistemi",
    "Ufficio"};

// Fifteen subjects, five fewer than each other industry, so readers must take the length from the
// span rather than assume twenty.
constexpr std::string_view kOther[] = {
    "Vendite",
    "Clienti",
    "Fornitori",
    "Scorte o materiali",
    "Pianificazione",
    "Qualità e reclami",
    "Fatturazione",
    "Pagamenti e incassi",
    "Buste paga e benefit",
    "Assunzioni",
    "Formazione e abilitazioni",
    "IT e account",
    "Legale, contratti e assicurazioni",
    "IVA e contabilità",
    "Affitto e uffici"};

// Three examples per industry; the second opens with a subject and a colon, "Reclami dei
// clienti:", and the other two carry subjects 0 and 2 mid-sentence.
constexpr std::string_view kEcommerceExamples[] = {
    "Metti in pausa il budget pubblicitario finché le nuove foto non sono pronte.",
    "Reclami dei clienti: un pacco è arrivato danneggiato. Qualcuno può inviare una sostituzione oggi?",
    "I livelli di magazzino del più venduto sono bassi. Riordina entro venerdì."};
// The third agency example holds both words of subject 5, "produzione" and "freelance".
constexpr std::string_view kAgencyExamples[] = {
    "Scrivi una proposta per il nuovo cliente entro lunedì.",
    "Creatività e design: il nuovo logo è atteso per giovedì.",
    "Ci servono freelance per la produzione a novembre."};
// In the trades examples, the second shares "materiali" with subject 2, while "preventivo" and
// "furgone" are singular forms of subjects 0 and 3.
constexpr std::string_view kTradesExamples[] = {
    "Manda un preventivo alla famiglia Rossi entro venerdì.",
    "Ordina i materiali per i lavori della prossima settimana.",
    "Il furgone deve fare il tagliando prima di lunedì."};
// The third clinic example names "apparecchiature" and "manutenzione", the two content words of
// clinic subject 3.
constexpr std::string_view kClinicExamples[] = {
    "Una paziente vuole spostare il suo appuntamento di giovedì.",
    "Le forniture cliniche stanno finendo. Riordina i guanti, per favore.",
    "Le apparecchiature della sala 2 hanno bisogno di manutenzione."};
// The typographic apostrophes and the "à" here are multibyte in UTF-8, so these strings are longer
// in bytes than in characters.
constexpr std::string_view kPropertyExamples[] = {
    "Rinnova il contratto di locazione dell’unità 2 entro il 30.",
    "L’inquilino del 4B segnala un rubinetto che perde e servono riparazioni.",
    "Organizza delle visite per l’appartamento vuoto la prossima settimana."};
// In the fallback examples, "pianificazione" in the second is kOther's subject 4.
constexpr std::string_view kOtherExamples[] = {
    "Un cliente chiede della fattura del mese scorso.",
    "Organizza la pianificazione della prossima settimana.",
    "Il nostro fornitore ha sbagliato di nuovo la consegna."};

}  // namespace

// The spans and views point into the arrays above, and their static storage keeps them valid for
// the whole program. Internal linkage lets every language file reuse the same array names, and
// both brace lists must keep one industry order.
const TemplateWords kItalian{
    "it",
    {kEcommerce, kAgency, kTrades, kClinic, kProperty, kOther},
    {kEcommerceExamples, kAgencyExamples, kTradesExamples, kClinicExamples, kPropertyExamples, kOtherExamples}};

}  // namespace veltrin::onboarding::words
