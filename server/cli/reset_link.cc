// `accounts reset-link ID|EMAIL [--send]` (declared in commands.h): issues a password-reset
// link for an account and prints it, or mails it to the account's address in the account's
// language. The link leads to the web site's reset page, with its token in the fragment, so
// the token never reaches a server's access log or a Referer.
#include <cstdio>

#include "auth/mailer.h"
#include "auth/password_resets.h"
#include "cli/account_lookup.h"
#include "cli/commands.h"
#include "util/iso_time.h"

namespace bilvaro::cli {

namespace {

// The web site's address as confirmation mails lead there: --site-url, else the public URL,
// else the listen address.
std::string site_address(const Settings& s) {
  std::string site = !s.site_url.empty()     ? s.site_url
                     : !s.public_url.empty() ? s.public_url
                                             : "http://" + s.listen;
  while (!site.empty() && site.back() == '/') site.pop_back();
  return site;
}

struct Mail {
  std::string subject, text;
};

Mail reset_mail(const std::string& locale, const std::string& link) {
  if (locale == "en") {
    return {"Set a new BilVaro password",
            "Open this link to choose a new password for your BilVaro account. It works once, "
            "within 24 hours:\r\n\r\n" +
                link +
                "\r\n\r\nOnce the new password is set, every device signed in to the account is "
                "signed out. If you did not ask for this, ignore this mail: your password stays "
                "as it is."};
  }
  return {"콩지 새 비밀번호 정하기",
          "이 링크를 열어 콩지 계정의 새 비밀번호를 정해 주세요. 24시간 안에 한 번 쓸 수 "
          "있어요:\r\n\r\n" +
              link +
              "\r\n\r\n새 비밀번호를 정하면 이 계정으로 로그인된 모든 기기에서 로그아웃돼요. "
              "요청하지 않았다면 이 메일은 무시해 주세요. 비밀번호는 그대로예요."};
}

}  // namespace

int reset_link(const Settings& s, store::Database& db, const Command& command, const Clock& clock) {
  auth::Mailer mailer({s.smtp_url, s.smtp_user, s.smtp_password, s.smtp_from});
  if (command.send && !mailer.enabled()) {
    return fail(
        "--send needs an SMTP server: set --smtp-url and --smtp-from (BILVARO_SMTP_URL, "
        "BILVARO_SMTP_FROM), or leave out --send to print the link; no link was issued");
  }
  auto account = find_account(db, command.account);
  if (!account) return fail(account.error().message + "; no link was issued");
  auto now = std::chrono::duration_cast<std::chrono::seconds>(clock().time_since_epoch()).count();
  auto issued = auth::password_resets::issue(db, account->id, now);
  if (!issued) return fail(issued.error().message);
  std::string link = site_address(s) + "/auth/reset#token=" + issued->token;
  std::string expires = utc_iso_seconds(from_unix_seconds(issued->expires_at));
  if (!command.send) {
    std::printf("%s\nvalid once, until %s\n", link.c_str(), expires.c_str());
    return 0;
  }
  auto profile = auth::users::profile(db, account->id);
  if (!profile || !*profile) {
    (void)auth::password_resets::withdraw(db, issued->token);
    return fail("could not read the account's language; no link was issued");
  }
  Mail mail = reset_mail((**profile).locale, link);
  if (auto sent = mailer.send(account->email, mail.subject, mail.text); !sent) {
    // A link that never reached the mailbox is taken back, so no usable token lingers.
    (void)auth::password_resets::withdraw(db, issued->token);
    return fail("could not mail the link to " + account->email + ": " + sent.error().message +
                "; no link was issued");
  }
  std::printf("sent a password-reset link to %s, valid once, until %s\n", account->email.c_str(),
              expires.c_str());
  return 0;
}

}  // namespace bilvaro::cli
