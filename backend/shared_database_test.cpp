// Two programs on one database, as laboratories that share a PostgreSQL server run them. Sixteen
// clients write to both at once while one of them is killed; the rules that must hold across
// programs (the order of templates in a group, one record per laboratory and day, one sheet per
// name, the login limit, the cached template list) hold, and no answered write is lost.

#include "test_http_client.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace kalvor::backend::testing {
namespace {

namespace json = boost::json;
using Clock = std::chrono::steady_clock;

constexpr auto load_duration = std::chrono::seconds(60);
constexpr int client_count = 16;
constexpr const char *admin_password = "пароль";
// Logins are told apart by the X-Forwarded-For that our server sends from the loopback.
constexpr const char *admin_address = "192.0.2.1";
constexpr const char *guessing_address = "192.0.2.66";
constexpr int failures_allowed_per_minute = 10;
const std::array<std::string, 3> days = {"2025-03-03", "2025-03-04", "2025-03-05"};
const std::array<std::string, 5> sheet_names = {"Лист 1", "Лист 2", "Лист 3", "Лист 4", "Лист 5"};

std::string id_of(const HttpAnswer &answer) {
  return std::string(answer.json().at("id").as_string());
}

json::array list_of(HttpClient &http, const std::string &target, const char *key) {
  auto answer = http.send("GET", target);
  if (answer.status != 200)
    throw std::runtime_error("GET " + target + " answered " + std::to_string(answer.status));
  return answer.json().at(key).as_array();
}

class SharedDatabaseTest : public ::testing::Test {
protected:
  // One after the other: the first creates the schema that the second finds.
  SharedDatabaseTest() {
    for (auto &program : programs_)
      program = std::make_unique<BackendProcess>(
          database_, std::vector<std::string>{},
          std::map<std::string, std::string>{{"KALVOR_ADMIN_PASSWORD", admin_password}});
  }
  ~SharedDatabaseTest() override {
    for (auto &program : programs_)
      program.reset();
    std::filesystem::remove_all(dir_);
  }

  std::filesystem::path dir_ = make_temp_dir();
  TestDatabase database_{dir_ / "kalvor.db"};
  std::array<std::unique_ptr<BackendProcess>, 2> programs_;
};

TEST_F(SharedDatabaseTest, TheTemplateListOfOneProgramShowsWritesThroughTheOther) {
  HttpClient first(programs_[0]->port()), second(programs_[1]->port());
  auto listed_by_second = [&](const std::string &id) {
    auto templates = list_of(second, "/templates/", "templates");
    return std::any_of(templates.begin(), templates.end(),
                       [&](const json::value &entry) { return entry.at("id") == id; });
  };
  for (int round = 0; round < 3; ++round) {
    list_of(second, "/templates/", "templates"); // the second keeps the list it answered
    auto created = first.send_json("POST", "/templates/",
                                   json::object{{"name", "Весы " + std::to_string(round)}});
    ASSERT_EQ(created.status, 201) << created.body;
    EXPECT_TRUE(listed_by_second(id_of(created))) << round;
    ASSERT_EQ(first.send("DELETE", "/templates/" + id_of(created)).status, 200);
    EXPECT_FALSE(listed_by_second(id_of(created))) << round;
  }
}

// The records every client writes to.
struct Targets {
  std::string group;
  std::string sheet_template;
  std::string laboratory;
  std::string admin_cookie;
};

Targets create_targets(HttpClient &http) {
  auto login = http.send_json("POST", "/auth/login", json::object{{"password", admin_password}},
                              {{"X-Forwarded-For", admin_address}});
  if (login.status != 200)
    throw std::runtime_error("the administrator's login answered " + login.body);
  const std::string cookie = login.headers["set-cookie"];
  Targets targets;
  targets.admin_cookie = cookie.substr(0, cookie.find(';'));
  auto created = [&](const std::string &collection, const json::value &body) {
    auto answer = http.send_json("POST", collection, body, {{"Cookie", targets.admin_cookie}});
    if (answer.status != 201)
      throw std::runtime_error("POST " + collection + " answered " + answer.body);
    return id_of(answer);
  };
  targets.group = created("/groups/", json::object{{"name", "Весы"}});
  targets.sheet_template = created("/templates/", json::object{{"name", "Весы с листами"}});
  targets.laboratory = created(
      "/laboratories/",
      json::parse(R"({"name": "Лаборатория", "condition_types": [{"name": "Температура"}]})"));
  return targets;
}

// What the clients were told, for the checks afterwards.
struct Outcomes {
  std::mutex mutex;
  std::set<std::string> templates;
  std::map<std::string, std::string> sheets; // id → name
  std::map<std::string, std::string> days;   // id → date
  int wrong_password = 0;                    // 401
  int limited = 0;                           // 429
  int overloaded = 0;                        // 503 for a full queue
  std::vector<std::string> faults;

  void fault(const std::string &text) {
    std::lock_guard lock(mutex);
    faults.push_back(text);
  }
};

// The state of the run that every client reads.
struct Load {
  Targets targets;
  std::array<unsigned short, 2> ports;
  Clock::time_point end;
  // Set just before the first program is killed: its connections may break from then on.
  std::atomic<bool> first_killed{false};
  Outcomes outcomes;
};

// One client with a connection to each program, sending to them by turns.
class Client {
public:
  Client(Load &load, int number) : load_(load), turn_(static_cast<std::size_t>(number)) {
    for (std::size_t program = 0; program < connections_.size(); ++program)
      connections_[program].emplace(load.ports[program]);
  }

  void run() {
    while (Clock::now() < load_.end && (connections_[0] || connections_[1])) {
      (this->*actions[turn_ % actions.size()])();
      ++turn_;
    }
  }

private:
  using Action = void (Client::*)();
  static const std::array<Action, 5> actions;

  // Which day, name or list this time: each action walks through them in turn.
  template <class Choices> const auto &next_of(const Choices &choices) const {
    return choices[(turn_ / actions.size()) % choices.size()];
  }

  void create_template() {
    auto answer = send({201}, "POST", "/templates/",
                       json::object{{"name", "Шаблон " + std::to_string(turn_)},
                                    {"group_id", load_.targets.group}});
    if (!answer)
      return;
    std::lock_guard lock(load_.outcomes.mutex);
    load_.outcomes.templates.insert(id_of(*answer));
  }

  void save_day() {
    const auto &day = next_of(days);
    auto answer =
        send({201, 409}, "POST", "/daily-conditions/",
             json::object{{"laboratory_id", load_.targets.laboratory},
                          {"measurement_date", day},
                          {"conditions", json::object{{"condition_1", std::to_string(turn_)}}}});
    if (!answer || answer->status != 201)
      return;
    std::lock_guard lock(load_.outcomes.mutex);
    load_.outcomes.days[id_of(*answer)] = day;
  }

  void create_sheet() {
    const auto &name = next_of(sheet_names);
    auto answer = send({201, 409}, "POST", "/sheets/",
                       json::object{{"name", name},
                                    {"cells", json::object{}},
                                    {"template_id", load_.targets.sheet_template}},
                       {{"Cookie", load_.targets.admin_cookie}});
    if (!answer || answer->status != 201)
      return;
    std::lock_guard lock(load_.outcomes.mutex);
    load_.outcomes.sheets[id_of(*answer)] = name;
  }

  // Only in the first half, so that every guess falls into one minute of the limit.
  void guess_password() {
    if (load_.first_killed)
      return read();
    auto answer =
        send({401, 429}, "POST", "/auth/login", json::object{{"password", "не тот пароль"}},
             {{"X-Forwarded-For", guessing_address}});
    if (!answer)
      return;
    std::lock_guard lock(load_.outcomes.mutex);
    ++(answer->status == 401 ? load_.outcomes.wrong_password : load_.outcomes.limited);
  }

  void read() {
    const std::array<std::string, 3> lists = {
        "/templates/", "/sheets/", "/daily-conditions/?laboratory_id=" + load_.targets.laboratory};
    send({200}, "GET", next_of(lists));
  }

  // The answer when it has one of the `expected` statuses. Nothing when it has another (a fault,
  // kept for the test's end), when it is a 503 for a full queue, or when its program is gone.
  std::optional<HttpAnswer> send(std::initializer_list<int> expected, const std::string &method,
                                 const std::string &target, const json::value &body = nullptr,
                                 const std::map<std::string, std::string> &headers = {}) {
    std::size_t program = turn_ % connections_.size();
    if (!connections_[program])
      program = 1 - program;
    auto &connection = connections_[program];
    const std::string request =
        method + " " + target + " to program " + std::to_string(program + 1);
    try {
      auto answer = body.is_null() ? connection->send(method, target, "", headers)
                                   : connection->send_json(method, target, body, headers);
      if (std::find(expected.begin(), expected.end(), answer.status) != expected.end())
        return answer;
      // A full queue says when to come back; a 503 without it is the database failing.
      if (answer.status == 503 && answer.headers.contains("retry-after")) {
        std::lock_guard lock(load_.outcomes.mutex);
        ++load_.outcomes.overloaded;
      } else {
        load_.outcomes.fault(request + " answered " + std::to_string(answer.status) + ": " +
                             answer.body);
      }
    } catch (const std::exception &error) {
      connection.reset();
      if (program != 0 || !load_.first_killed)
        load_.outcomes.fault(request + " broke: " + error.what());
    }
    return std::nullopt;
  }

  Load &load_;
  std::size_t turn_;
  std::array<std::optional<HttpClient>, 2> connections_;
};

const std::array<Client::Action, 5> Client::actions = {&Client::create_template, &Client::save_day,
                                                       &Client::create_sheet,
                                                       &Client::guess_password, &Client::read};

std::string joined(const std::vector<std::string> &lines) {
  std::string text;
  for (std::size_t i = 0; i < std::min<std::size_t>(lines.size(), 20); ++i)
    text += lines[i] + "\n";
  return text + std::to_string(lines.size()) + " in all";
}

TEST_F(SharedDatabaseTest, RulesHoldAndAnsweredWritesSurviveWhileOneProgramIsKilled) {
  Load load;
  {
    HttpClient http(programs_[0]->port());
    load.targets = create_targets(http);
  }
  load.ports = {programs_[0]->port(), programs_[1]->port()};
  load.end = Clock::now() + load_duration;
  std::vector<std::thread> clients;
  for (int number = 0; number < client_count; ++number)
    clients.emplace_back([&load, number] { Client(load, number).run(); });
  std::this_thread::sleep_for(load_duration / 2);
  load.first_killed = true;
  programs_[0]->stop(SIGKILL);
  for (auto &client : clients)
    client.join();

  const Outcomes &told = load.outcomes;
  EXPECT_TRUE(told.faults.empty()) << joined(told.faults);
  ASSERT_FALSE(told.templates.empty());
  ASSERT_FALSE(told.sheets.empty());
  ASSERT_FALSE(told.days.empty());
  std::cout << told.templates.size() << " templates, " << told.sheets.size() << " sheets, "
            << told.days.size() << " days stored; " << told.wrong_password << " logins refused, "
            << told.limited << " limited; " << told.overloaded << " refused for a full queue\n";

  HttpClient survivor(programs_[1]->port());
  // Every answered template is there, and the group's order runs 1, 2, 3… without a gap.
  std::set<std::string> stored_templates;
  std::vector<double> orders;
  for (const auto &entry : list_of(survivor, "/templates/", "templates"))
    if (entry.at("group_id") == load.targets.group) {
      stored_templates.insert(std::string(entry.at("id").as_string()));
      orders.push_back(entry.at("order").to_number<double>());
    }
  for (const auto &id : told.templates)
    EXPECT_TRUE(stored_templates.contains(id)) << "answered template " << id << " was lost";
  std::sort(orders.begin(), orders.end());
  for (std::size_t i = 0; i < orders.size(); ++i)
    ASSERT_EQ(orders[i], static_cast<double>(i + 1))
        << "the order of templates has a gap or a twin";

  // One sheet per name, and it is the one that was answered.
  std::map<std::string, std::string> stored_sheets;
  for (const auto &sheet : list_of(survivor, "/sheets/", "sheets"))
    if (sheet.at("template_id") == load.targets.sheet_template)
      stored_sheets[std::string(sheet.at("id").as_string())] = sheet.at("name").as_string();
  std::multiset<std::string> names;
  for (const auto &[id, name] : stored_sheets)
    names.insert(name);
  for (const auto &name : sheet_names)
    EXPECT_EQ(names.count(name), 1u) << name;
  for (const auto &[id, name] : told.sheets)
    EXPECT_EQ(stored_sheets[id], name) << "answered sheet " << id << " was lost";

  // One record per laboratory and day, and it is the one that was answered.
  std::map<std::string, std::string> stored_days;
  for (const auto &day :
       list_of(survivor, "/daily-conditions/?laboratory_id=" + load.targets.laboratory,
               "daily_conditions"))
    stored_days[std::string(day.at("id").as_string())] = day.at("measurement_date").as_string();
  std::multiset<std::string> dates;
  for (const auto &[id, date] : stored_days)
    dates.insert(date);
  for (const auto &day : days)
    EXPECT_EQ(dates.count(day), 1u) << day;
  for (const auto &[id, date] : told.days)
    EXPECT_EQ(stored_days[id], date) << "answered daily conditions " << id << " were lost";

  // The limit counts the failures of both programs together.
  EXPECT_LE(told.wrong_password, failures_allowed_per_minute);
  EXPECT_GT(told.limited, 0);

  // A clean stop; under the sanitizers any report would make the status non-zero.
  EXPECT_EQ(programs_[1]->stop(SIGTERM), 0) << programs_[1]->log();
}

} // namespace
} // namespace kalvor::backend::testing
