// The feedback form as the menu ships it, against the desktop host and a real SMTP server.
#include "mail/SendEmail.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Interaction.h"
#include "mail/MailSettings.h"
#include "sim/DesktopHost.h"
#include "tests/engine/net/SmtpPeer.h"

namespace {

using engine::GameObject;
using smtptest::SmtpPeer;

// Appears twice in a composed body: above the opening sentence and again above the section for
// other problems.
const std::string kLine = "==============================\n";

// Runs the whole app without a window, on a data directory of its own, and points its mail at the
// test's server. The tests drive the form by clicks and typed text and judge it by four things:
// the host's calls, the log, the mails that arrived and the objects on show.
class Form : public ::testing::Test {
 protected:
  // The shipped host profile answers getEmailCode with this.
  static smtptest::PeerOptions Peer(std::string password = "desktop-auth-code") {
    smtptest::PeerOptions p;
    p.password = std::move(password);
    return p;
  }
  void Start(const SmtpPeer& peer, bool host = true) {
    // The process id keeps test processes that run side by side out of each other's data; whatever
    // an earlier run left under the same name is removed first.
    dir_ = testing::TempDir() + "lanerunner-form-" + std::to_string(::getpid());
    std::filesystem::remove_all(dir_);
    app::Options o;
    o.headless = true;
    o.dataDir = dir_;
    o.noHost = !host;
    o.smtpHost = "localhost";
    o.smtpPort = peer.port();
    o.smtpCaBundle = peer.ca();
    session_ = std::make_unique<app::Session>(o);
    engine::SceneManager::LoadScene("menu");
    Frames(2);
    Click("FeedbackButton");
    Frames(2);
    ASSERT_NE(form(), nullptr);
  }
  void TearDown() override {
    // The session goes first because it saves its store as it ends; removing the directory before
    // that would let the files come back. The mail settings are shared by the process and outlive
    // the session, so they are set back separately.
    session_.reset();
    MailSettings::Set(MailSettings::Defaults());
    std::filesystem::remove_all(dir_);
  }
  void Frames(int n) { session_->engine().RunFrames(n); }
  void Click(const std::string& name) { Click(GameObject::Find(name)); }
  void Click(GameObject* go) {
    ASSERT_EQ(engine::ui::Click(go), "");
    session_->engine().Step();
  }
  void Type(const std::string& text) {
    // The click gives the field the focus, without which the queued text would have nowhere to go.
    Click("ContectText");
    engine::InputEvent e{engine::InputEvent::Kind::TextInput};
    e.text = text;
    session_->engine().input().Queue(e);
    session_->engine().Step();
  }
  void Tick(size_t question) { Click(form()->QuestionToggleList.at(question)->gameObject()); }
  void Send() {
    Click("SendEmailButton");
    Frames(3);  // the host's answers come between frames
  }
  SendEmail* form() {
    // Find passes over the window while it is closed, so this gives null until the feedback button
    // opens it again. Shown relies on the same behaviour.
    GameObject* go = GameObject::Find("FeedbackWindow");
    return go ? go->GetComponent<SendEmail>() : nullptr;
  }
  bool Shown(const char* name) { return GameObject::Find(name) != nullptr; }
  std::vector<std::string> HostCalls() {
    std::vector<std::string> out;
    // Taking the calls empties the host's list, so each use reports only what came since the one
    // before. Some tests call this just to drop the calls made at startup.
    for (auto& c : session_->host()->TakeCalls()) out.push_back(sim::DesktopHost::Describe(c));
    return out;
  }
  std::string All() const {
    std::string all;
    for (const std::string& l : log_.Lines()) all += l + "\n";
    return all;
  }

  std::string dir_;
  engine::ScopedLogCapture log_;
  std::unique_ptr<app::Session> session_;
};

TEST_F(Form, ListsTheQuestionsUntickedInTheirOrderAndRebuildsThemWithoutDuplicates) {
  SmtpPeer peer(Peer());
  Start(peer);
  SendEmail* f = form();
  GameObject* root = f->QuestionPrefsRoot.get();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root, f->QuestionPrefs->transform()->parent()->gameObject());
  auto rows = [&] {
    std::vector<std::string> out;
    for (int i = 0; i < root->transform()->childCount(); ++i) {
      GameObject* row = root->transform()->GetChild(i)->gameObject();
      // Skips the inactive template row, and old rows already marked for destruction, which would
      // otherwise be counted beside their replacements.
      if (!row->activeSelf() || row->destroyPending()) continue;
      EXPECT_EQ(row->name(), "Question");
      EXPECT_FALSE(row->GetComponent<engine::Toggle>()->isOn());
      out.push_back(row->GetComponentInChildren<engine::Text>()->text());
    }
    return out;
  };
  EXPECT_EQ(rows(), f->QuestionList);
  EXPECT_FALSE(f->QuestionPrefs->activeSelf()) << "the template row stays hidden";
  ASSERT_EQ(f->QuestionToggleList.size(), f->QuestionList.size());

  // One row is ticked before the rebuild, so a row carried over, or a new one copying its state,
  // would fail the check for unticked rows inside the lambda.
  Tick(0);
  f->QuestionDisplayWork();
  Frames(1);
  EXPECT_EQ(rows(), f->QuestionList) << "built again: the old rows are gone, the new unticked";
}

// Three sends in one session. By the order the next test shows, the first only fetches the code
// and the later ones mail as well, but the body is logged each time, so the log serves for all
// three.
TEST_F(Form, ShowsTheServiceAddressTheHostGivesAndComposesTheBodyFromTheTicks) {
  SmtpPeer peer(Peer());
  Start(peer);
  EXPECT_EQ(GameObject::Find("CustomerServiceEmail")->GetComponent<engine::Text>()->text(),
            "客服邮箱：lanerunner.service");
  const std::string head = kLine +
                           "桌面渠道用户\"desktop-player-1\"在桌面平台应用《三道跑酷》中遇见了以下"
                           "问题:\n";
  // Ticks count from 0, while the body numbers the chosen questions from 1 in their own sequence:
  // ticks {1, 3} come out as 1 and 2, not as 2 and 4. An empty text for other problems is replaced
  // by a fixed word.
  struct Case {
    const char* name;
    std::vector<size_t> ticks;
    std::string other;
    std::string body;
  } cases[] = {
      {"nothing ticked, nothing written", {}, "", head + kLine + "其他问题：\n无。"},
      {"the 2nd and the 4th ticked",
       {1, 3},
       "排行榜打不开",
       head + "·1.看完广告没有获得奖励\n·2.金币、道具或存档丢失\n" + kLine +
           "其他问题：\n排行榜打不开"},
      {"all ticked",
       {0, 1, 2, 3, 4},
       "",
       head +
           "·1.游戏卡顿、闪退或黑屏\n·2.看完广告没有获得奖励\n·3.广告无法关闭或过于频繁\n·4."
           "金币、道具或存档丢失\n·5.实名认证或防沉迷问题\n" +
           kLine + "其他问题：\n无。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The form keeps its ticks and text when it is closed and reopened, so each case first clears
    // what the last one left. Tick flips a toggle, which makes a known unticked start necessary.
    for (auto& t : form()->QuestionToggleList) t->SetIsOn(false);
    form()->ContectText->SetText("");
    for (size_t t : c.ticks) Tick(t);
    if (!c.other.empty()) Type(c.other);
    // Without this, the body of an earlier case could satisfy the search.
    log_.sink().Clear();
    Send();
    EXPECT_TRUE(log_.sink().Contains(c.body)) << All();
    bool exact = false;
    // Contains would also accept a longer line with the body inside it, so one line has to match
    // the body from end to end.
    for (const std::string& l : log_.Lines()) exact = exact || l == c.body;
    EXPECT_TRUE(exact) << "the body is logged whole, as composed:\n" << All();
    // The OK button closes the form together with the thanks, so it is reopened for the next case.
    Click("ThanksOkButton");
    Click("FeedbackButton");
  }
}

// The code arrives only after the first send has been handled, so that send ends with thanks but
// no mail. The second send has the code at hand and mails.
TEST_F(Form, TheFirstSendOnlyFetchesTheCodeAndALaterSendMailsTheReport) {
  SmtpPeer peer(Peer());
  Start(peer);
  HostCalls();
  Tick(1);
  Tick(3);
  Type("排行榜打不开");
  Send();
  EXPECT_EQ(HostCalls(), (std::vector<std::string>{
                             "GetPlayerID(\"FeedbackWindow\", \"SendEmailWork\")",
                             "getEmailCode(\"FeedbackWindow\", \"getEmailCodeCallBack\")"}));
  EXPECT_EQ(peer.Connections(), 0u) << "no mail without the code";
  EXPECT_TRUE(Shown("ThanksPanel"));
  EXPECT_TRUE(form()->hasEmailCode());

  Click("ThanksOkButton");
  EXPECT_FALSE(Shown("ThanksPanel"));
  EXPECT_FALSE(Shown("FeedbackWindow"));
  Click("FeedbackButton");
  // Nothing is ticked or typed again: the mail below still carries both questions and the text,
  // which shows that the form kept them while closed. The host is asked for the player's id once
  // more, but not for the code.
  Send();
  EXPECT_EQ(HostCalls(),
            (std::vector<std::string>{"GetPlayerID(\"FeedbackWindow\", \"SendEmailWork\")"}));
  auto mails = peer.Mails();
  ASSERT_EQ(mails.size(), 1u) << All();
  EXPECT_EQ(mails[0]["subject"], "关于桌面平台应用《三道跑酷》的问题提交");
  EXPECT_EQ(smtptest::Lines(mails[0]["body"]),
            kLine +
                "桌面渠道用户\"desktop-player-1\"在桌面平台应用《三道跑酷》中遇见了以下问题:\n"
                "·1.看完广告没有获得奖励\n·2.金币、道具或存档丢失\n" +
                kLine + "其他问题：\n排行榜打不开");
  const MailSettings& s = MailSettings::Current();
  // The recipient is the service name the host gave, completed with the domain suffix from the
  // settings; the sender is completed in the same way.
  EXPECT_EQ(mails[0]["rcpt_tos"], nlohmann::json({"lanerunner.service" + s.mailDomainSuffix}));
  EXPECT_EQ(mails[0]["mail_from"], s.senderMailbox + s.mailDomainSuffix);
  EXPECT_TRUE(mails[0]["authenticated"]);
  EXPECT_TRUE(Shown("ThanksPanel"));
  EXPECT_TRUE(log_.sink().Contains("邮件发送成功"));
}

// With no host to answer, the form falls back on its built-in texts. Sending twice matters,
// because a first send would not mail even with a host.
TEST_F(Form, WithoutAHostItShowsTheFallbackTextsAndMailsNothing) {
  SmtpPeer peer(Peer());
  Start(peer, /*host=*/false);
  EXPECT_EQ(GameObject::Find("CustomerServiceEmail")->GetComponent<engine::Text>()->text(),
            "测试客服：测试邮箱@尾巴测试");
  Send();
  EXPECT_TRUE(log_.sink().Contains(
      kLine + "你猜哪个渠道渠道用户\"测试用户ID\"在你猜哪个渠道平台应用《不知道哪个应用》"))
      << All();
  EXPECT_TRUE(log_.sink().Contains("获取EmailCode"));
  EXPECT_TRUE(Shown("ThanksPanel"));
  Click("ThanksOkButton");
  Click("FeedbackButton");
  Send();
  EXPECT_EQ(peer.Connections(), 0u) << "the code never comes, so no mail goes";
  EXPECT_FALSE(form()->hasEmailCode());
}

TEST_F(Form, AFailedMailStillThanksThePlayerAndTheCodeIsNeverLoggedShownOrSaved) {
  const std::string code = "s3cret-Code-42";
  SmtpPeer peer(Peer(code));
  auto profile = sim::HostProfile::Default();
  profile.emailCode = code;
  Start(peer);
  // The profile is changed after the start but before the first send, which is when the form asks
  // for the code. The server was given the same code as its password, so the last mail can log in.
  session_->host()->SetProfile(profile);
  Send();  // fetches the code
  Click("ThanksOkButton");
  Click("FeedbackButton");
  // The server's certificate is not trusted this time: the mail fails, the player is thanked.
  MailSettings s = MailSettings::Current();
  // Without the server's certificate among the trusted ones, the connection fails the chain check
  // before a mail can go out.
  s.caBundle.clear();
  MailSettings::Set(s);
  Send();
  EXPECT_TRUE(Shown("ThanksPanel"));
  EXPECT_TRUE(peer.Mails().empty());
  EXPECT_TRUE(log_.sink().Contains("[sslPolicyErrors]: RemoteCertificateChainErrors")) << All();
  EXPECT_FALSE(log_.sink().Contains("邮件发送成功"));
  // And with the certificate trusted, the mail goes.
  s.caBundle = peer.ca();
  MailSettings::Set(s);
  Click("ThanksOkButton");
  Click("FeedbackButton");
  Send();
  // One mail in all: the first send fetched the code, the second failed on the certificate, and
  // only the third arrived.
  ASSERT_EQ(peer.Mails().size(), 1u) << All();

  // The capture has run since before the session started, so this search takes in the fetching of
  // the code, the failed mail and the successful one.
  EXPECT_EQ(All().find(code), std::string::npos) << All();
  for (GameObject* go : session_->engine().AllSceneObjects())
    for (auto* t : go->GetComponents<engine::Text>())
      EXPECT_EQ(t->text().find(code), std::string::npos) << go->name();
  session_.reset();  // saves the store
  // Reads each saved file as raw bytes, so the search does not depend on the format of the store.
  for (auto& f : std::filesystem::recursive_directory_iterator(dir_)) {
    std::ifstream in(f.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes.find(code), std::string::npos) << f.path();
  }
}

TEST_F(Form, WithoutItsInputFieldsTheFormSaysSoAndAsksTheHostNothing) {
  SmtpPeer peer(Peer());
  Start(peer);
  HostCalls();
  form()->ContectText = nullptr;
  // Clicks directly instead of using Send: the form refuses within the click itself, so there are
  // no host answers to wait for.
  Click("SendEmailButton");
  EXPECT_TRUE(log_.sink().Contains("输入组件缺失，邮件发送失败。"));
  EXPECT_TRUE(HostCalls().empty());
  EXPECT_FALSE(Shown("ThanksPanel"));
}

}  // namespace
