// SPDX-License-Identifier: GPL-3.0-or-later
// Detached Ed25519 signatures of cabinets under the update key.
#include "support/cabinet_maker.h"
#include "update/signature.h"

#include <gtest/gtest.h>

#include <vector>

using namespace halvora;

// Checks key decoding by itself, then the whole verification of a cabinet's bytes against a
// signature text and a key text. Signers supply matching keys and signatures, and single changes
// to one of the three inputs select each outcome. Surrounding blanks and line ends are tolerated
// in a key.
TEST(Signature, TheKeyIsBase64OfThirtyTwoBytes)
{
    const test::UpdateSigner signer;
    EXPECT_TRUE(DecodeUpdateKey(signer.PublicKeyBase64()));
    EXPECT_TRUE(DecodeUpdateKey(" " + signer.PublicKeyBase64() + "\r\n"));
    // Thirty-two bytes take 44 base64 characters. "AAAA" decodes to only three bytes and a
    // 40-character prefix to thirty, so valid base64 alone is not enough.
    for (const std::string& bad : std::vector<std::string>{"", "not base64!", "AAAA", signer.PublicKeyBase64() + "AAAA",
                                                           signer.PublicKeyBase64().substr(0, 40)})
        EXPECT_FALSE(DecodeUpdateKey(bad)) << bad;
}

TEST(Signature, ChecksTheCabinetAgainstItsSignatureAndTheKey)
{
    const test::UpdateSigner signer;
    const test::UpdateSigner stranger;
    // Verification treats the cabinet as plain bytes, so this text need not be a readable cabinet.
    const std::string cabinet = "MSCF cabinet bytes";
    const std::string signature = signer.Sign(cabinet);
    const std::string key = signer.PublicKeyBase64();
    std::string tampered = cabinet;
    tampered[5] ^= 1;
    std::string flipped = signature;
    // Swapping one base64 letter for another keeps the text well formed, so the case reaches the
    // signature comparison and gives Wrong instead of Malformed.
    flipped[3] = flipped[3] == 'A' ? 'B' : 'A';

    // An undecodable key counts as no key. Malformed means the text is not one encoded signature;
    // Wrong means it is, but does not match these bytes under this key.
    const struct {
        const char* what;
        std::string cabinet, signature, key;
        SignatureCheck expected;
    } cases[] = {
        {"valid", cabinet, signature, key, SignatureCheck::Valid},
        {"valid with CR LF", cabinet, signature.substr(0, signature.size() - 1) + "\r\n", key, SignatureCheck::Valid},
        {"no key", cabinet, signature, "", SignatureCheck::NoKey},
        {"bad key", cabinet, signature, "xyz", SignatureCheck::NoKey},
        {"missing", cabinet, "", key, SignatureCheck::Malformed},
        {"short", cabinet, signature.substr(0, 40), key, SignatureCheck::Malformed},
        {"second line", cabinet, signature + "more\n", key, SignatureCheck::Malformed},
        {"html page", cabinet, "<html>Not Found</html>", key, SignatureCheck::Malformed},
        {"tampered cabinet", tampered, signature, key, SignatureCheck::Wrong},
        {"changed signature", cabinet, flipped, key, SignatureCheck::Wrong},
        {"another key", cabinet, stranger.Sign(cabinet), key, SignatureCheck::Wrong},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VerifyCabinetSignature(c.cabinet, c.signature, c.key), c.expected) << c.what;
}
