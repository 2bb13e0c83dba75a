// Holds the one precompiled copy of the JSON library's header that every target reuses.
