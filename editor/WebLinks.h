#pragma once

/** The maker's web addresses: the one place to change them. */
namespace WebLinks
{
/** The maker's web site as shown to the user (links menu, About window). */
inline const char* const makerSiteName = "www.tessaro.example";

/** The maker's web site. */
inline const char* const makerSite = "https://www.tessaro.example/";

/** The product's online manual. */
inline const char* const onlineManual = "https://www.tessaro.example/quillmote/manual";

/** The maker's pages on the social networks, reached through the maker's site. */
inline const char* const twitter = "https://www.tessaro.example/twitter";
inline const char* const facebook = "https://www.tessaro.example/facebook";
inline const char* const instagram = "https://www.tessaro.example/instagram";
inline const char* const youtube = "https://www.tessaro.example/youtube";
} // namespace WebLinks
