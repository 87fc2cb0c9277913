/*
 * Registers sign-in, current-user, token-renewal and password-change routes. Login checks the
 * e-mail and password against the stored libsodium hash and opens a session through issueToken.
 * The other routes need a session and act on its user and its token hash. A session is stored only
 * as a hash of its token, so the plain token exists only in the answer to the client.
 */
#include "records.h"

#include <httplib.h>
#include <sodium.h>

namespace kavrel::server {

namespace {

// Opens a session for the user and answers the token in the body and as the "token" cookie.
void issueToken(Connection& c, httplib::Response& res, const std::string& userId, Json body)
{
    const std::string token = randomHex(32);
    // Only the SHA-256 hex of the token is stored; looking a session up means hashing the token
    // the client presents.
    c.prepare("INSERT INTO sessions(token_hash, user_id, created_at) VALUES(?1, ?2, ?3)")
        .with(sha256Hex(token), userId, isoUtc(nowMs()))
        .run();
    body["token"] = token;
    // The same token goes in the body for clients that send it themselves and in an HttpOnly
    // cookie, which scripts cannot read.
    res.set_header("Set-Cookie", "token=" + token + "; Path=/; HttpOnly; SameSite=Lax");
    sendJson(res, 200, body);
}

bool passwordMatches(const std::string& hash, const std::string& password)
{
    // Returns 0 only when the password matches the stored hash string, which must be in
    // libsodium's crypto_pwhash_str format.
    return crypto_pwhash_str_verify(hash.c_str(), password.c_str(), password.size()) == 0;
}

} // namespace

void KavrelServer::registerAuthRoutes()
{
    publicRoute("POST", "/api/v1/login", [this](const httplib::Request& req, httplib::Response& res) {
        const Json body = jsonBody(req);
        // A missing e-mail or password becomes an empty string, which then fails the lookup or the
        // check like any wrong value.
        const std::string email = textField(member(body, "email"), "email").value_or("");
        const std::string password = textField(member(body, "password"), "password").value_or("");
        auto c = db_.acquire();
        auto s = c->prepare("SELECT id, password_hash FROM users WHERE email = ?1").with(email);
        // The same answer whether the e-mail or the password was wrong.
        if (!s.step() || !passwordMatches(s.text(1), password))
            throw ApiError(401, "Invalid email or password");
        const std::string userId = s.text(0);
        Json answer;
        answer["user"] = userJson(*c, userId);
        issueToken(*c, res, userId, std::move(answer));
    });

    route("GET", "/me", [this](const httplib::Request&, httplib::Response& res, const Session& session) {
        auto c = db_.acquire();
        sendJson(res, 200, {{"user", userJson(*c, session.userId)}});
    });

    // A valid session is exchanged for a new one; without one no token is ever issued.
    route("GET", "/get-token", [this](const httplib::Request&, httplib::Response& res, const Session& session) {
        auto c = db_.acquire();
        Transaction t(*c);
        // The old session is deleted and the new one inserted within one transaction, which is
        // committed after both.
        c->prepare("DELETE FROM sessions WHERE token_hash = ?1").with(session.tokenHash).run();
        issueToken(*c, res, session.userId, Json::object());
        t.commit();
    });

    route("PUT", "/password/update", [this](const httplib::Request& req, httplib::Response& res, const Session& session) {
        const Json body = jsonBody(req);
        const std::string oldPassword = textField(member(body, "oldPassword"), "oldPassword").value_or("");
        const std::string newPassword = textField(member(body, "newPassword"), "newPassword").value_or("");
        const std::string confirm = textField(member(body, "confirmPassword"), "confirmPassword").value_or("");
        // The minimum length is counted in bytes, and both checks run before the database is
        // touched.
        if (newPassword.size() < 8)
            throw badRequest("Password should have minimum 8 character");
        if (newPassword != confirm)
            throw badRequest("Password not matched");
        auto c = db_.acquire();
        auto s = c->prepare("SELECT password_hash FROM users WHERE id = ?1").with(session.userId);
        if (!s.step() || !passwordMatches(s.text(0), oldPassword))
            throw badRequest("Current password is incorrect");
        // The new hash is computed before the transaction opens.
        const std::string hash = hashPassword(newPassword);
        Transaction t(*c);
        c->prepare("UPDATE users SET password_hash = ?2, updated_at = ?3 WHERE id = ?1")
            .with(session.userId, hash, isoUtc(nowMs()))
            .run();
        // Other devices signed in with the old password are signed out.
        c->prepare("DELETE FROM sessions WHERE user_id = ?1 AND token_hash <> ?2")
            .with(session.userId, session.tokenHash)
            .run();
        t.commit();
        sendJson(res, 200, {{"message", "Password updated"}});
    });
}

} // namespace kavrel::server
