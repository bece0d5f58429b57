// Nothing of its own: the object library that carries the test binaries' precompiled header.
