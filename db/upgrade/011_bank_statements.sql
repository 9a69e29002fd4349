/*
  011_bank_statements.sql - version 10 to 11: bank statements (OFX)
  imported into a bank or cash account, line by line, each line once; a
  reversed payment leaves the line it settled pending again.
*/

create sequence seq_bank_statement_line;

create table bank_statement (
  id          varchar(36) not null,
  planid      varchar(36) not null,
  filename    varchar(255),
  bankid      varchar(40),
  acctid      varchar(40),
  dtstart     date,
  dtend       date,
  importedat  timestamp default current_timestamp,
  constraint pk_bank_statement primary key (id)
);

create table bank_statement_line (
  id           varchar(36) not null,
  statementid  varchar(36) not null,
  planid       varchar(36) not null,
  fitid        varchar(255) character set octets not null,
  postedat     date not null,
  amount       numeric(18,2) not null,
  occurrence   smallint default 1 not null,
  lineno       integer default 0 not null,
  name         varchar(255),
  memo         varchar(255),
  closeid      varchar(36),
  ignored      smallint default 0 not null,
  constraint pk_bank_statement_line primary key (id),
  constraint uq_bank_statement_line unique (planid, fitid, postedat, amount, occurrence)
);

commit;

alter table bank_statement
  add constraint fk_bank_statement_plan foreign key (planid) references plan_type (id);

alter table bank_statement_line
  add constraint fk_statement_line_statement foreign key (statementid)
      references bank_statement (id) on delete cascade;

create index ix_statement_line_pending on bank_statement_line (planid, ignored, closeid, postedat, lineno);
create index ix_statement_line_closeid on bank_statement_line (closeid);

set term ^ ;

create trigger financial_ad_statement for financial active after delete position 1
as
begin
  if (old.closeid is not null) then
    update bank_statement_line set closeid = null where closeid = old.closeid;
end^

set term ; ^
