// French templates.
#include "template_words.hpp"

namespace veltrin::onboarding::words {

namespace {

// French ecommerce subjects, 20 entries in the same positions as the English list. Tax is named as
// VAT.
constexpr std::string_view kEcommerce[] = {
    "Budget publicitaire",
    "Commandes fournisseurs",
    "Niveaux de stock",
    "Retours et remboursements",
    "Réclamations clients",
    "Site web et fiches produits",
    "Prix et remises",
    "Expédition et transporteurs",
    "Emballages et matériaux",
    "Photos et textes produits",
    "Comptes marketplace (Tradewell, Shopla)",
    "E-mails et newsletters",
    "Entrepôt et logistique",
    "Factures et comptabilité",
    "Paie et avantages",
    "Recrutement",
    "Informatique et comptes",
    "Juridique, contrats et assurances",
    "TVA et déclarations",
    "Bail et entrepôt"};

// Agency subjects, 20 entries. Apostrophes here are the typographic character written directly in
// the literal, so this file's source encoding matters, unlike en.cpp, which escapes them.
constexpr std::string_view kAgency[] = {
    "Nouveaux clients et propositions",
    "Relations clients",
    "Suivi de projets",
    "Création et design",
    "Achat média",
    "Production et freelances",
    "Feuilles de temps et taux d’occupation",
    "Facturation clients",
    "Paiements fournisseurs et freelances",
    "Planning et staffing",
    "Qualité et validations",
    "Outils et abonnements",
    "Marketing de l’agence",
    "Recrutement",
    "Paie et avantages",
    "Comptabilité",
    "Juridique et contrats",
    "Informatique et comptes",
    "Bureaux et bail",
    "Impôts et taxes"};

// Trades subjects, 20 entries. The quotes entry is a single word, and the insurance entry covers
// workplace accidents.
constexpr std::string_view kTrades[] = {
    "Devis",
    "Planification des chantiers",
    "Matériaux et commandes",
    "Camions et équipements",
    "Sous-traitants",
    "Sécurité sur les chantiers",
    "Permis et inspections",
    "Réclamations clients",
    "Facturation et recouvrement",
    "Garantie et retours chantier",
    "Plannings des équipes",
    "Qualifications et formations",
    "Carburant et frais",
    "Assurances et accidents du travail",
    "Recrutement",
    "Paie et avantages",
    "Comptabilité",
    "Juridique et contrats",
    "Informatique et téléphones",
    "Atelier et dépôt"};

// Clinic subjects, 20 entries. The records entry names GDPR requests and the billing entry
// supplementary health insurers.
constexpr std::string_view kClinic[] = {
    "Rendez-vous",
    "Réclamations des patients",
    "Fournitures médicales",
    "Équipement et maintenance",
    "Facturation et mutuelles",
    "Adressages et accords préalables",
    "Dossiers patients et demandes RGPD",
    "Plannings et remplacements du personnel",
    "Hygiène et conformité",
    "Recrutement des praticiens",
    "Diplômes et formation continue",
    "Accueil et téléphone",
    "Marketing et avis",
    "Tarifs et plans de traitement",
    "Stock et pharmacie",
    "Paie et avantages",
    "Comptabilité",
    "Juridique et contrats",
    "Informatique et systèmes",
    "Bail et locaux"};

// Property subjects, 20 entries. Utilities are spelled out as water, gas and electricity, and the
// inspection entry uses the move-in and move-out report term.
constexpr std::string_view kProperty[] = {
    "Visites et candidatures",
    "Bail et renouvellement",
    "Loyers et retards de paiement",
    "Réparations et entretien",
    "Artisans et prestataires",
    "États des lieux",
    "Dépôts de garantie et litiges",
    "Permis et conformité",
    "Logements vacants et annonces",
    "Rapports aux propriétaires",
    "Copropriété et charges",
    "Assurances",
    "Clés et accès",
    "Eau, gaz et électricité",
    "Recrutement",
    "Paie et avantages",
    "Comptabilité",
    "Juridique et contrats",
    "Informatique et systèmes",
    "Bureaux"};

// The general list for other, 15 entries.
constexpr std::string_view kOther[] = {
    "Ventes",
    "Clients",
    "Fournisseurs",
    "Stock ou matériaux",
    "Planning",
    "Qualité et réclamations",
    "Facturation",
    "Paiements et recouvrement",
    "Paie et avantages",
    "Recrutement",
    "Formations et qualifications",
    "Informatique et comptes",
    "Juridique, contrats et assurances",
    "TVA et comptabilité",
    "Bail et bureaux"};

// Three examples per industry. French typography puts a space before the colon and the question
// mark, so the prefix "Réclamations clients :" differs from the bare subject name followed by a
// colon.
constexpr std::string_view kEcommerceExamples[] = {
    "Mettez en pause le budget publicitaire jusqu’à ce que les nouvelles photos soient prêtes.",
    "Réclamations clients : une commande est arrivée abîmée. Quelqu’un peut-il envoyer un remplacement aujourd’hui ?",
    "Les niveaux de stock du best-seller sont bas. Recommandez avant vendredi."};
// The second example mentions création, echoing the agency subject Création et design.
constexpr std::string_view kAgencyExamples[] = {
    "Rédigez une proposition pour le nouveau client d’ici lundi.",
    "La création du nouveau logo est attendue jeudi.",
    "Il nous faut des freelances pour la production en novembre."};
// These mention devis, matériaux and chantiers from the trades subjects.
constexpr std::string_view kTradesExamples[] = {
    "Envoyez un devis à la famille Martin d’ici vendredi.",
    "Commandez les matériaux pour les chantiers de la semaine prochaine.",
    "Le camion doit passer à l’entretien avant lundi."};
// These echo fournitures médicales and équipement from the clinic list.
constexpr std::string_view kClinicExamples[] = {
    "Une patiente souhaite déplacer son rendez-vous de jeudi.",
    "Nous manquons de fournitures médicales. Merci de recommander des gants.",
    "La salle 2 a besoin d’une maintenance de son équipement."};
// The first example opens with the lease-renewal wording of the property subjects, without a colon
// prefix.
constexpr std::string_view kPropertyExamples[] = {
    "Le renouvellement du bail du logement 2 est à faire avant le 30.",
    "Le locataire du 4B signale un robinet qui fuit et demande des réparations.",
    "Organisez des visites pour le logement vide la semaine prochaine."};
// These mention facture, planning and fournisseur from the general list.
constexpr std::string_view kOtherExamples[] = {
    "Un client pose une question sur la facture du mois dernier.",
    "Organisez le planning de la semaine prochaine.",
    "Notre fournisseur a encore livré la mauvaise commande."};

}  // namespace

// Registered under the exact code "fr". Rows follow the same Industry order that indexOf relies
// on.
const TemplateWords kFrench{
    "fr",
    {kEcommerce, kAgency, kTrades, kClinic, kProperty, kOther},
    {kEcommerceExamples, kAgencyExamples, kTradesExamples, kClinicExamples, kPropertyExamples, kOtherExamples}};

}  // namespace veltrin::onboarding::words
