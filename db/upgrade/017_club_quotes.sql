/*
  017_club_quotes.sql - version 16 to 17: dated market quotes of the points
  of each club, in reais per 1K, one per club and day.
*/

create table club_quote (
  id        varchar(36) not null,
  clubid    varchar(36) not null,
  quotedat  timestamp not null,
  price     numeric(18,2) not null,
  createdat timestamp,
  constraint pk_club_quote primary key (id),
  constraint uq_club_quote unique (clubid, quotedat)
);

commit;

alter table club_quote
  add constraint fk_club_quote_club foreign key (clubid) references club (id);

create descending index ix_club_quote_desc on club_quote (clubid, quotedat);

set term ^ ;

create trigger club_quote_bi for club_quote active before insert position 0
as
begin
  if (new.createdat is null) then
    new.createdat = current_timestamp;
  new.quotedat = cast(cast(new.quotedat as date) as timestamp);
end^

create trigger club_quote_bu for club_quote active before update position 0
as
begin
  new.quotedat = cast(cast(new.quotedat as date) as timestamp);
end^

set term ; ^
