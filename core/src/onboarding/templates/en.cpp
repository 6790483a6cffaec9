// English templates.
#include "template_words.hpp"

namespace veltrin::onboarding::words {

namespace {

// English ecommerce subjects, 20 entries. The German, Spanish and French lists keep these same
// positions.
constexpr std::string_view kEcommerce[] = {
    "Ad spend", "Supplier orders", "Inventory levels", "Returns and refunds", "Customer complaints",
    "Website and product pages", "Pricing and discounts", "Shipping and carriers", "Packaging and materials",
    "Photography and product copy", "Marketplace accounts (Tradewell, Shopla)", "Email and newsletters",
    "Warehouse and fulfillment", "Invoices and bookkeeping", "Payroll and benefits", "Hiring", "IT and accounts",
    "Legal, contracts and insurance", "Sales tax and filings", "Lease and warehouse space"};

// Agency subjects, 20 entries. The closing tax entry names a US tax form where the other languages
// use a general tax term.
constexpr std::string_view kAgency[] = {
    "New business and proposals", "Client relationships", "Project delivery", "Creative and design",
    "Media buying", "Production and freelancers", "Timesheets and utilization", "Client invoicing",
    "Vendor and freelancer payments", "Scheduling and staffing", "Quality and approvals",
    "Tools and subscriptions", "Marketing our own agency", "Hiring", "Payroll and benefits", "Bookkeeping",
    "Legal and contracts", "IT and accounts", "Office and lease", "Taxes and 1099s"};

constexpr std::string_view kTrades[] = {
    "Quotes and estimates", "Job scheduling", "Materials and ordering", "Trucks and equipment", "Subcontractors",
    "Job site safety and OSHA", "Permits and inspections", "Customer complaints", "Invoicing and collections",
    "Warranty and callbacks", "Crew schedules", "Licensing and training", "Fuel and expenses",
    "Insurance and workers\u2019 comp", "Hiring", "Payroll and benefits", "Bookkeeping", "Legal and contracts",
    "IT and phones", "Shop and yard"};

// Clinic subjects, 20 entries. The records entry names a US health-privacy law and the billing
// entry US insurance claims, which other languages replace with local terms.
constexpr std::string_view kClinic[] = {
    "Appointments and scheduling", "Patient complaints", "Clinical supplies", "Equipment and maintenance",
    "Insurance billing and claims", "Referrals and prior authorizations", "Patient records and HIPAA requests",
    "Staff schedules and coverage", "Infection control and compliance", "Provider recruiting",
    "Licensing and continuing education", "Front desk and phones", "Marketing and reviews",
    "Pricing and treatment plans", "Inventory and pharmacy", "Payroll and benefits", "Bookkeeping",
    "Legal and contracts", "IT and systems", "Lease and office space"};

// Property subjects, 20 entries. Utilities and HOA dues take the positions of the German
// ancillary-cost and owners'-association entries.
constexpr std::string_view kProperty[] = {
    "Showings and applications", "Leases and renewals", "Rent collection and late payments",
    "Maintenance and repairs", "Contractors and vendors", "Inspections", "Security deposits and disputes",
    "Permits and code compliance", "Vacancies and marketing", "Owner reporting", "HOA and association dues",
    "Insurance", "Keys and access", "Utilities", "Hiring", "Payroll and benefits", "Bookkeeping",
    "Legal and contracts", "IT and systems", "Office"};

// The general list for other: 15 subjects, shorter than the industry lists.
constexpr std::string_view kOther[] = {
    "Sales", "Customers", "Vendors", "Inventory or materials", "Scheduling", "Quality and complaints", "Invoicing",
    "Payments and collections", "Payroll and benefits", "Hiring", "Training and licensing", "IT and accounts",
    "Legal, contracts and insurance", "Sales tax and bookkeeping", "Lease and office space"};

// Three examples per industry. They reuse subject wording in lower case, such as "ad spend" and
// "inventory levels", rather than quoting subjects exactly.
constexpr std::string_view kEcommerceExamples[] = {
    "Pause the ad spend until the new product photos are ready.",
    "A customer complaint: their order arrived damaged. Can someone send a replacement today?",
    "Our inventory levels are low on the best seller. Reorder before Friday."};
// These mention "new business", "creative" and "production" from the agency subjects.
constexpr std::string_view kAgencyExamples[] = {"Write a proposal for the new business lead by Monday.",
                                                "The creative design for the client logo is due Thursday.",
                                                "We need freelancers for production in November."};
constexpr std::string_view kTradesExamples[] = {"Send the Miller family a quote by Friday.",
                                                "Order materials for next week\u2019s jobs.",
                                                "The truck needs a service before Monday."};
constexpr std::string_view kClinicExamples[] = {"A patient wants to move Thursday\u2019s appointment.",
                                                "We are low on clinical supplies. Please reorder gloves.",
                                                "The equipment in room 2 needs maintenance."};
// These reuse lease, repair and showing wording from the property subjects.
constexpr std::string_view kPropertyExamples[] = {"Renew the lease for unit 2 before the 30th.",
                                                  "The tenant in 4B reports a leaking tap that needs repair.",
                                                  "Book a showing for the empty unit next week."};
// These echo invoicing, scheduling and vendors from the general list.
constexpr std::string_view kOtherExamples[] = {"A customer is asking about last month\u2019s invoice.",
                                               "Sort out the scheduling for next week.",
                                               "Our vendor sent the wrong delivery again."};

}  // namespace

// Beyond the exact code "en", this set is also what wordsOf returns for any unmatched language.
// Its rows follow the same Industry order as the other sets.
const TemplateWords kEnglish{
    "en",
    {kEcommerce, kAgency, kTrades, kClinic, kProperty, kOther},
    {kEcommerceExamples, kAgencyExamples, kTradesExamples, kClinicExamples, kPropertyExamples, kOtherExamples}};

}  // namespace veltrin::onboarding::words
