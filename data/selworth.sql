-- The main database delivered with the program. The build makes selworth.kx2
-- from this script only where the file is missing; the program creates no table.
--
-- The application id marks the file as ours: opening refuses an SQLite file
-- without it (an empty file, another program's database) as no database of
-- the expected kind. The value is the text "Vrdn" read as a 32-bit number.
--
-- Types: every table is STRICT, so a value that does not convert to its
-- field's type is refused, while one that does is stored converted ("12"
-- into a whole-number field is 12). AutoNumber keys are INTEGER PRIMARY KEY
-- AUTOINCREMENT (a key is never used twice); Long and Integer are INTEGER;
-- Single and the numeric fields whose exact type is left open (areas,
-- capacities, animal-unit factors, observation values) are REAL; Date/Time
-- fields are TEXT holding "YYYY-MM-DD HH:MM:SS", and a CHECK named
-- <field>_is_a_date refuses any other text (a date that SQLite's own date
-- functions would read back differently, such as 30 February, included;
-- Null passes the CHECK and is left to NOT NULL).
-- Text fields the program does not limit (map picture name, object texts,
-- notes, the settings store's three fields) are TEXT without a width; notes
-- may be of any length. Text(n) widths are CHECKs, so the engine refuses a
-- longer value as Jet did. Type names are not unique: the type lists do not
-- check them, and a rename rewrites every row that carries the old name.
--
-- Letter case: every text field compares with NOCASE, as Jet compared text,
-- so unique names, the settings' sections and keys, WHERE comparisons and
-- ORDER BY ignore case. NOCASE folds only the letters A to Z: "É" and "é"
-- stay different to it. It is built into SQLite, so any SQLite tool reads
-- and checks the file (STRICT tables need SQLite 3.37 or later); the names
-- the farmer types are compared, and the unique ones refused, by the program
-- itself in every script (casefold() of its connections).

PRAGMA application_id = 1450337390;

CREATE TABLE tblMap (
  [Index] INTEGER PRIMARY KEY AUTOINCREMENT,
  MapName TEXT NOT NULL COLLATE NOCASE UNIQUE CHECK (length(MapName) <= 25),
  [Image] TEXT NOT NULL COLLATE NOCASE
) STRICT;

CREATE TABLE tblPasture (
  [Index] INTEGER PRIMARY KEY AUTOINCREMENT,
  MapIndex INTEGER NOT NULL,
  BoxIndex INTEGER NOT NULL,
  BoxName TEXT NOT NULL COLLATE NOCASE CHECK (length(BoxName) <= 10),
  BoxColor INTEGER NOT NULL,
  BoxFontSize INTEGER NOT NULL,
  X1 REAL NOT NULL,
  Y1 REAL NOT NULL,
  X2 REAL NOT NULL,
  Y2 REAL NOT NULL
) STRICT;
CREATE INDEX idxPastureMap ON tblPasture (MapIndex, BoxIndex);

CREATE TABLE tblPasture_Characteristics (
  [Index] INTEGER PRIMARY KEY AUTOINCREMENT,
  PastureIndex INTEGER NOT NULL,
  [Size] REAL,
  Capacity_Season REAL,
  Capacity_Grazing REAL,
  Number_Grazing REAL,
  Sequence_Grazing REAL,
  Terrain TEXT COLLATE NOCASE CHECK (length(Terrain) <= 50),
  Vegetation TEXT COLLATE NOCASE CHECK (length(Vegetation) <= 50),
  Condition TEXT COLLATE NOCASE CHECK (length(Condition) <= 50),
  Owner TEXT COLLATE NOCASE CHECK (length(Owner) <= 50),
  Tenant TEXT COLLATE NOCASE CHECK (length(Tenant) <= 255),
  Legal TEXT COLLATE NOCASE
) STRICT;
CREATE INDEX idxCharacteristicsPasture ON tblPasture_Characteristics (PastureIndex);

CREATE TABLE tblMovement (
  [Index] INTEGER PRIMARY KEY AUTOINCREMENT,
  PastureIndex INTEGER NOT NULL,
  AnimalTypeIndex INTEGER NOT NULL,
  [Count] INTEGER NOT NULL,
  DateIn TEXT NOT NULL CONSTRAINT DateIn_is_a_date CHECK (datetime(julianday(DateIn)) IS DateIn),
  DateOut TEXT CONSTRAINT DateOut_is_a_date CHECK (datetime(julianday(DateOut)) IS DateOut)
) STRICT;
CREATE INDEX idxMovementPasture ON tblMovement (PastureIndex, DateOut);

CREATE TABLE tblAnimal_Type (
  [Index] INTEGER PRIMARY KEY AUTOINCREMENT,
  Name TEXT NOT NULL COLLATE NOCASE UNIQUE CHECK (length(Name) <= 15),
  Unit REAL NOT NULL
) STRICT;

CREATE TABLE tblObservation (
  PastureIndex INTEGER NOT NULL,
  [Date] TEXT NOT NULL CONSTRAINT Date_is_a_date CHECK (datetime(julianday([Date])) IS [Date]),
  [Type] TEXT NOT NULL COLLATE NOCASE CHECK (length([Type]) <= 30),
  [Value] REAL,
  Note TEXT COLLATE NOCASE
) STRICT;
CREATE INDEX idxObservationPasture ON tblObservation (PastureIndex);

CREATE TABLE tblObservation_Type (
  [Index] INTEGER PRIMARY KEY AUTOINCREMENT,
  TypeName TEXT NOT NULL COLLATE NOCASE CHECK (length(TypeName) <= 30)
) STRICT;

CREATE TABLE tblObject (
  [Index] INTEGER PRIMARY KEY AUTOINCREMENT,
  PastureIndex INTEGER,
  ObjectType TEXT NOT NULL COLLATE NOCASE,
  Name TEXT NOT NULL COLLATE NOCASE,
  Location TEXT NOT NULL COLLATE NOCASE,
  DateIn TEXT NOT NULL CONSTRAINT DateIn_is_a_date CHECK (datetime(julianday(DateIn)) IS DateIn),
  DateOut TEXT CONSTRAINT DateOut_is_a_date CHECK (datetime(julianday(DateOut)) IS DateOut),
  Notes TEXT COLLATE NOCASE,
  Lat INTEGER,
  Lon INTEGER
) STRICT;
CREATE INDEX idxObjectPasture ON tblObject (PastureIndex);

CREATE TABLE tblObject_Type (
  TypeName TEXT NOT NULL COLLATE NOCASE CHECK (length(TypeName) <= 30)
) STRICT;

CREATE TABLE tblObject_Activities (
  ObjectIndex INTEGER NOT NULL,
  [Date] TEXT NOT NULL CONSTRAINT Date_is_a_date CHECK (datetime(julianday([Date])) IS [Date]),
  Note TEXT NOT NULL COLLATE NOCASE
) STRICT;
CREATE INDEX idxActivitiesObject ON tblObject_Activities (ObjectIndex);

-- One row per (Section, Key); scrambled values hold any character code 0 to 255.
CREATE TABLE tblRegistry (
  [Section] TEXT NOT NULL COLLATE NOCASE,
  [Key] TEXT NOT NULL COLLATE NOCASE,
  [Value] TEXT COLLATE NOCASE,
  UNIQUE ([Section], [Key])
) STRICT;
