// The routers of every company one service process routes for: each company's
// model is built when first asked for, rebuilt when its subjects change, and
// taught again from everything it learned. Used by one thread at a time.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "veltrin/router/model.hpp"
#include "veltrin/router/route_result.hpp"

namespace veltrin::router {

class CompanyRouters {
public:
  explicit CompanyRouters(std::shared_ptr<StemmerSet> stemmers);

  // Where a request of the company goes, among `subjects` (the company's
  // routable subjects as they are now), in the company's language.
  Decision decide(std::string_view companyId, std::string_view language, const std::vector<domain::Area>& subjects,
                  std::string_view body, const Host& host);
  // The same in the shared routing contract.
  routing::RouteResult route(std::string_view companyId, std::string_view language,
                             const std::vector<domain::Area>& subjects, std::string_view body,
                             const routing::OwnerNameOf& ownerNameOf, const Host& host);

  // One item's subject as people left it (routed, moved or chosen); learned
  // at once, and kept so a rebuilt model learns it again.
  void learn(std::string_view companyId, const Change& change, const Host& host);
  // Deleted work: forgotten.
  void forget(std::string_view companyId, std::string_view itemId);

private:
  struct Company {
    std::string subjectsKey;  // what the model was built from
    std::string language;
    std::optional<Model> model;
    std::vector<Change> learned;  // every change, in order
  };
  Company& ready(std::string_view companyId, std::string_view language, const std::vector<domain::Area>& subjects,
                 const Host& host);

  std::shared_ptr<StemmerSet> stemmers_;
  std::map<std::string, Company, std::less<>> companies_;
};

}  // namespace veltrin::router
