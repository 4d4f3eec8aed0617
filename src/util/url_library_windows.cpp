// The cross build has no compiled URL library to link against, so its sources are built here, once
// for the whole program.
#include <boost/url/src.hpp>
