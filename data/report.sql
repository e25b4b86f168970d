-- The empty exchange database delivered with the program as report.template.
-- Each report run copies it to report.mdb and fills that copy; the report
-- layouts read nothing else. The build makes the file from this script only
-- where it is missing; the program creates no table.
--
-- The application id ("Vrpt" read as a 32-bit number) tells the file from
-- the main database, so neither can be opened in place of the other.
--
-- Types follow the main database's fields the values are copied from; dates
-- are "YYYY-MM-DD HH:MM:SS" text. The four figures are stored as numbers
-- with their two decimals already applied, so a layout shows them with two
-- decimals whatever the decimal separator of the farmer's locale. No CHECK
-- on widths: the values were checked when they went into the main database.

PRAGMA application_id = 1450340468;

CREATE TABLE pastures (
  MapName TEXT,
  PastureName TEXT,
  [Size] REAL,
  Capacity_Season REAL,
  Capacity_Grazing REAL,
  NumOfGrazings REAL,
  GrazingRotationSeq REAL,
  Terrain TEXT,
  Vegetation TEXT,
  Condition TEXT,
  Owner TEXT,
  Tenant TEXT,
  Legal TEXT,
  Unit TEXT,
  CurrentAnimalUnits REAL,
  CurrentStockingRate REAL,
  AUMsSeasonToDate REAL,
  AUMsLeftThisSeason REAL,
  ProjectedOutDate TEXT
) STRICT;

CREATE TABLE animals (
  MapName TEXT,
  PastureName TEXT,
  AnimalType TEXT,
  [Count] INTEGER,
  Unit REAL
) STRICT;

CREATE TABLE movements (
  MapName TEXT,
  PastureName TEXT,
  AnimalType TEXT,
  [Count] INTEGER,
  MoveType TEXT,
  MoveDate TEXT
) STRICT;

CREATE TABLE observations (
  MapName TEXT,
  PastureName TEXT,
  ObservationType TEXT,
  ObservationDate TEXT,
  [Value] REAL,
  Note TEXT
) STRICT;

CREATE TABLE object_activities (
  MapName TEXT,
  PastureName TEXT,
  ObjectType TEXT,
  ObjectName TEXT,
  ActivityDate TEXT,
  Note TEXT
) STRICT;
