# Installation and the exported CMake package are filled in with the tools and textures.
