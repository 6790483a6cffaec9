// Spanish templates.
#include "template_words.hpp"

namespace veltrin::onboarding::words {

namespace {

// Spanish ecommerce subjects, 20 entries in the same positions as the English list. The tax entry
// names VAT instead of sales tax.
constexpr std::string_view kEcommerce[] = {
    "Presupuesto de publicidad",
    "Pedidos a proveedores",
    "Niveles de inventario",
    "Devoluciones y reembolsos",
    "Quejas de clientes",
    "Web y páginas de producto",
    "Precios y descuentos",
    "Envíos y transportistas",
    "Embalaje y materiales",
    "Fotos y textos de producto",
    "Cuentas de marketplace (Tradewell, Shopla)",
    "Email y newsletters",
    "Almacén y logística",
    "Facturas y contabilidad",
    "Nóminas y beneficios",
    "Contratación",
    "Informática y cuentas",
    "Legal, contratos y seguros",
    "IVA y declaraciones",
    "Alquiler y almacén"};

// Agency subjects, 20 entries. The closing tax entry is a single general word rather than naming a
// form.
constexpr std::string_view kAgency[] = {
    "Propuestas y nuevos clientes",
    "Relación con clientes",
    "Gestión de proyectos",
    "Creatividad y diseño",
    "Compra de medios",
    "Producción y freelancers",
    "Partes de horas y ocupación",
    "Facturación a clientes",
    "Pagos a proveedores y freelancers",
    "Planificación y personal",
    "Calidad y aprobaciones",
    "Herramientas y suscripciones",
    "Marketing de nuestra agencia",
    "Contratación",
    "Nóminas y beneficios",
    "Contabilidad",
    "Legal y contratos",
    "Informática y cuentas",
    "Oficina y alquiler",
    "Impuestos"};

// Trades subjects, 20 entries. The quotes entry is one word, and the safety entry names no agency.
constexpr std::string_view kTrades[] = {
    "Presupuestos",
    "Planificación de trabajos",
    "Materiales y pedidos",
    "Furgonetas y equipos",
    "Subcontratas",
    "Seguridad en obra",
    "Permisos e inspecciones",
    "Quejas de clientes",
    "Facturación y cobros",
    "Garantías y repasos",
    "Turnos de cuadrillas",
    "Carnés y formación",
    "Combustible y gastos",
    "Seguros y accidentes laborales",
    "Contratación",
    "Nóminas y beneficios",
    "Contabilidad",
    "Legal y contratos",
    "Informática y teléfonos",
    "Taller y almacén"};

// Clinic subjects, 20 entries. The records entry speaks of data requests and the licensing entry
// of professional registration.
constexpr std::string_view kClinic[] = {
    "Citas y agenda",
    "Quejas de pacientes",
    "Material clínico",
    "Equipos y mantenimiento",
    "Facturación a aseguradoras",
    "Derivaciones y autorizaciones",
    "Historias clínicas y solicitudes de datos",
    "Turnos y suplencias",
    "Higiene y normativa",
    "Contratación de profesionales",
    "Colegiación y formación continua",
    "Recepción y teléfono",
    "Marketing y reseñas",
    "Tarifas y planes de tratamiento",
    "Inventario y farmacia",
    "Nóminas y beneficios",
    "Contabilidad",
    "Legal y contratos",
    "Informática y sistemas",
    "Alquiler y local"};

// Property subjects, 20 entries. The association entry names the owners' community, and utilities
// are listed as supplies.
constexpr std::string_view kProperty[] = {
    "Visitas y solicitudes",
    "Contratos y renovaciones",
    "Cobro de alquileres y retrasos",
    "Reparaciones y mantenimiento",
    "Contratistas y proveedores",
    "Inspecciones",
    "Fianzas y disputas",
    "Permisos y normativa",
    "Pisos vacíos y anuncios",
    "Informes a propietarios",
    "Comunidad de propietarios",
    "Seguros",
    "Llaves y accesos",
    "Suministros",
    "Contratación",
    "Nóminas y beneficios",
    "Contabilidad",
    "Legal y contratos",
    "Informática y sistemas",
    "Oficina"};

// The general list for other, 15 entries. Tax is again VAT.
constexpr std::string_view kOther[] = {
    "Ventas",
    "Clientes",
    "Proveedores",
    "Inventario o materiales",
    "Planificación",
    "Calidad y quejas",
    "Facturación",
    "Pagos y cobros",
    "Nóminas y beneficios",
    "Contratación",
    "Formación y carnés",
    "Informática y cuentas",
    "Legal, contratos y seguros",
    "IVA y contabilidad",
    "Alquiler y oficina"};

// Three examples per industry. The second ecommerce example opens with a subject-style phrase and
// a colon, and uses Spanish inverted question marks.
constexpr std::string_view kEcommerceExamples[] = {
    "Pausa el presupuesto de publicidad hasta que estén listas las nuevas fotos.",
    "Queja de un cliente: su pedido llegó dañado. ¿Alguien puede enviar un reemplazo hoy?",
    "Los niveles de inventario del más vendido están bajos. Repón antes del viernes."};
// The second example starts with the agency subject Creatividad y diseño followed by a colon.
constexpr std::string_view kAgencyExamples[] = {
    "Escribe una propuesta para el nuevo cliente antes del lunes.",
    "Creatividad y diseño: el nuevo logo se entrega el jueves.",
    "Necesitamos freelancers para producción en noviembre."};
// These mention presupuesto, materiales and furgoneta, which match words in the trades subjects.
constexpr std::string_view kTradesExamples[] = {
    "Envía un presupuesto a la familia García antes del viernes.",
    "Pide los materiales para los trabajos de la semana que viene.",
    "La furgoneta necesita una revisión antes del lunes."};
// The first example adds a second instruction after a semicolon, unlike its English counterpart.
constexpr std::string_view kClinicExamples[] = {
    "Una paciente quiere mover sus citas del jueves; revisa la agenda.",
    "Nos queda poco material clínico. Vuelve a pedir guantes, por favor.",
    "Los equipos de la sala 2 necesitan mantenimiento."};
// These reuse contract, repair and visit wording from the property list.
constexpr std::string_view kPropertyExamples[] = {
    "Renueva el contrato del piso 2 antes del día 30.",
    "El inquilino del 4B avisa de un grifo que gotea y necesita reparaciones.",
    "Organiza visitas para el piso vacío la semana que viene."};
// These mention invoice, planning and supplier from the general list.
constexpr std::string_view kOtherExamples[] = {
    "Un cliente pregunta por la factura del mes pasado.",
    "Organiza la planificación de la semana que viene.",
    "Nuestro proveedor ha vuelto a enviar un pedido equivocado."};

}  // namespace

// Registered under the exact code "es". Rows follow the same Industry order as every set, which
// indexOf relies on.
const TemplateWords kSpanish{
    "es",
    {kEcommerce, kAgency, kTrades, kClinic, kProperty, kOther},
    {kEcommerceExamples, kAgencyExamples, kTradesExamples, kClinicExamples, kPropertyExamples, kOtherExamples}};

}  // namespace veltrin::onboarding::words
