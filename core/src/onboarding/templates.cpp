#include "veltrin/onboarding/templates.hpp"

namespace veltrin::onboarding {

namespace {

constexpr std::string_view kEcommerce[] = {
    "ad spend", "supplier orders", "inventory levels", "returns and refunds", "customer complaints",
    "website and product pages", "pricing and discounts", "shipping and carriers", "packaging and materials",
    "photography and product copy", "marketplace accounts (Tradewell, Shopla)", "email and newsletters",
    "warehouse and fulfillment", "invoices and bookkeeping", "payroll and benefits", "hiring", "IT and accounts",
    "legal, contracts and insurance", "sales tax and filings", "lease and warehouse space"};

constexpr std::string_view kAgency[] = {
    "new business and proposals", "client relationships", "project delivery", "creative and design",
    "media buying", "production and freelancers", "timesheets and utilization", "client invoicing",
    "vendor and freelancer payments", "scheduling and staffing", "quality and approvals",
    "tools and subscriptions", "marketing our own agency", "hiring", "payroll and benefits", "bookkeeping",
    "legal and contracts", "IT and accounts", "office and lease", "taxes and 1099s"};

constexpr std::string_view kTrades[] = {
    "quotes and estimates", "job scheduling", "materials and ordering", "trucks and equipment", "subcontractors",
    "job site safety and OSHA", "permits and inspections", "customer complaints", "invoicing and collections",
    "warranty and callbacks", "crew schedules", "licensing and training", "fuel and expenses",
    "insurance and workers\u2019 comp", "hiring", "payroll and benefits", "bookkeeping", "legal and contracts",
    "IT and phones", "shop and yard"};

constexpr std::string_view kClinic[] = {
    "appointments and scheduling", "patient complaints", "clinical supplies", "equipment and maintenance",
    "insurance billing and claims", "referrals and prior authorizations", "patient records and HIPAA requests",
    "staff schedules and coverage", "infection control and compliance", "provider recruiting",
    "licensing and continuing education", "front desk and phones", "marketing and reviews",
    "pricing and treatment plans", "inventory and pharmacy", "payroll and benefits", "bookkeeping",
    "legal and contracts", "IT and systems", "lease and office space"};

constexpr std::string_view kProperty[] = {
    "showings and applications", "leases and renewals", "rent collection and late payments",
    "maintenance and repairs", "contractors and vendors", "inspections", "security deposits and disputes",
    "permits and code compliance", "vacancies and marketing", "owner reporting", "HOA and association dues",
    "insurance", "keys and access", "utilities", "hiring", "payroll and benefits", "bookkeeping",
    "legal and contracts", "IT and systems", "office"};

constexpr std::string_view kOther[] = {
    "sales", "customers", "vendors", "inventory or materials", "scheduling", "quality and complaints", "invoicing",
    "payments and collections", "payroll and benefits", "hiring", "training and licensing", "IT and accounts",
    "legal, contracts and insurance", "sales tax and bookkeeping", "lease and office space"};

constexpr std::string_view kEcommerceExamples[] = {
    "Pause the ad spend until the new product photos are ready.",
    "A customer complaint: their order arrived damaged. Can someone send a replacement today?",
    "Our inventory levels are low on the best seller. Reorder before Friday."};
constexpr std::string_view kAgencyExamples[] = {"Write a proposal for the new business lead by Monday.",
                                                "The creative design for the client logo is due Thursday.",
                                                "We need freelancers for production in November."};
constexpr std::string_view kTradesExamples[] = {"Send the Miller family a quote by Friday.",
                                                "Order materials for next week\u2019s jobs.",
                                                "The truck needs a service before Monday."};
constexpr std::string_view kClinicExamples[] = {"A patient wants to move Thursday\u2019s appointment.",
                                                "We are low on clinical supplies. Please reorder gloves.",
                                                "The equipment in room 2 needs maintenance."};
constexpr std::string_view kPropertyExamples[] = {"Renew the lease for unit 2 before the 30th.",
                                                  "The tenant in 4B reports a leaking tap that needs repair.",
                                                  "Book a showing for the empty unit next week."};
constexpr std::string_view kOtherExamples[] = {"A customer is asking about last month\u2019s invoice.",
                                               "Sort out the scheduling for next week.",
                                               "Our vendor sent the wrong delivery again."};

}  // namespace

std::string_view industryKey(Industry industry) {
  switch (industry) {
    case Industry::ecommerce: return "ecommerce";
    case Industry::agency: return "agency";
    case Industry::trades: return "trades";
    case Industry::clinic: return "clinic";
    case Industry::property: return "property";
    case Industry::other: return "other";
  }
  return "other";
}

std::optional<Industry> industryFromKey(std::string_view key) {
  for (Industry industry : kIndustries)
    if (industryKey(industry) == key) return industry;
  return std::nullopt;
}

std::span<const std::string_view> templateSubjects(Industry industry) {
  switch (industry) {
    case Industry::ecommerce: return kEcommerce;
    case Industry::agency: return kAgency;
    case Industry::trades: return kTrades;
    case Industry::clinic: return kClinic;
    case Industry::property: return kProperty;
    case Industry::other: return kOther;
  }
  return kOther;
}

std::span<const std::string_view> exampleRequests(Industry industry) {
  switch (industry) {
    case Industry::ecommerce: return kEcommerceExamples;
    case Industry::agency: return kAgencyExamples;
    case Industry::trades: return kTradesExamples;
    case Industry::clinic: return kClinicExamples;
    case Industry::property: return kPropertyExamples;
    case Industry::other: return kOtherExamples;
  }
  return kOtherExamples;
}

}  // namespace veltrin::onboarding
